/*
 * Keeps credentials in the Secret Service and hands back saved Wi-Fi passwords. Each credential
 * coroutine turns the identifier into a service name, queues a blocking SecretServiceStore call on
 * the one-thread pool and suspends until the outcome comes back. Failures leave the pool thread as
 * values; the coroutine then logs them and throws the matching KeychainError. As the pool runs
 * calls in the order queued, a retrieve started after a save runs only once that save has ended.
 * The Wi-Fi methods skip the pool and await wifiProfiles_ instead.
 */
#include "KeychainManager.h"

#include "CredentialRule.h"
#include "DebugManager.h"
#include "KeychainError.h"
#include "RecordDescription.h"
#include "SecretServiceStore.h"
#include "StatusLine.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {
using SecretServiceStore::Failure;

// Gives 0 for success and never 0 for a failure: code 5 prints as 5, while a failure whose own
// code is 0 prints as -1.
QString statusText(const std::optional<Failure>& failure) {
    return QString::number(failure ? (failure->code != 0 ? failure->code : -1) : 0);
}

struct SaveOutcome {
    bool replacedExisting = false;
    std::optional<Failure> failure;
};

// Stores the new item first, then removes the Orbel's items of other accounts, so a failed store
// leaves the previous credential in place.
SaveOutcome save(const QString& service, const QString& user, const QString& password) {
    SaveOutcome outcome;
    const QList<QString> accounts = SecretServiceStore::accounts(service, outcome.failure);
    if (outcome.failure) {
        return outcome;
    }
    // Set before the store, so a failed store over an existing item is still reported as an
    // update.
    outcome.replacedExisting = !accounts.isEmpty();
    if (!SecretServiceStore::store(service, user, password, outcome.failure)) {
        return outcome;
    }
    // With items for accounts a and b and a save for b, only a is removed; removing b would delete
    // the credential just stored. A failed removal is logged and does not fail the save, since the
    // new credential is already kept.
    for (const QString& account : accounts) {
        std::optional<Failure> failure;
        if (account != user && !SecretServiceStore::remove(service, account, failure)) {
            Log::warning(QStringLiteral("Cannot remove the previous credential of %1: %2")
                             .arg(service, failure->message));
        }
    }
    return outcome;
}

// Both members empty means that the lookup worked and found nothing, which is told apart from a
// lookup that failed.
struct LookupOutcome {
    std::optional<Credential> credential;
    std::optional<Failure> failure;
};
} // namespace

KeychainManager& KeychainManager::shared() {
    static KeychainManager instance;
    return instance;
}

KeychainManager::KeychainManager(NetworkManagerBus networkManager)
    : worker_(std::make_unique<QThreadPool>())
    , wifiProfiles_(std::move(networkManager)) {
    worker_->setMaxThreadCount(1); // one Secret Service call at a time, in the order asked
}

// QThreadPool's destructor waits for running calls, so destroying the manager can block until a
// Secret Service call returns.
KeychainManager::~KeychainManager() = default;

namespace {
KeychainError errorFor(const Failure& failure) {
    switch (failure.kind) {
    case Failure::Kind::locked:
        return KeychainError(KeychainError::Kind::keyringLocked);
    case Failure::Kind::noService:
        return KeychainError(KeychainError::Kind::noSecretService);
    case Failure::Kind::refused:
        return KeychainError(KeychainError::Kind::credentialRefused, failure.message);
    case Failure::Kind::other:
        break;
    }
    return KeychainError(KeychainError::Kind::notKept, failure.message);
}

// A lookup the store could not answer. An identifier that cannot be an attribute keeps nothing.
KeychainError readingErrorFor(const Failure& failure) {
    using Kind = KeychainError::Kind;
    constexpr auto reading = KeychainError::Access::reading;
    switch (failure.kind) {
    case Failure::Kind::locked:
        return KeychainError(Kind::keyringLocked, {}, reading);
    case Failure::Kind::noService:
        return KeychainError(Kind::noSecretService, {}, reading);
    case Failure::Kind::refused:
        return KeychainError::noLocalCredentialsFound();
    case Failure::Kind::other:
        break;
    }
    return KeychainError(Kind::notRead, failure.message, reading);
}
} // namespace

QCoro::Task<void> KeychainManager::saveCredential(QString identifier, QString user, QString password) {
    const QString service = serviceName(identifier);
    // Checked before anything is queued, so a refused credential leaves the stored one untouched
    // and prints no status line.
    if (const std::optional<QString> refused = CredentialRule::refusal(Credential{user, password})) {
        Log::error(
            QStringLiteral("Not keeping the credential of %1: %2").arg(quotedForLog(service), *refused));
        throw KeychainError(KeychainError::Kind::credentialRefused, *refused);
    }
    // The strings are captured by value, so the pool thread works on its own copies and never
    // touches the manager.
    QFuture<SaveOutcome> future =
        QtConcurrent::run(worker_.get(), [service, user, password] { return save(service, user, password); });
    const SaveOutcome outcome = co_await future;
    printStatusLine((outcome.replacedExisting ? QStringLiteral("Update Operation finished with status: ")
                                              : QStringLiteral("Add Operation finished with status: ")) +
                    statusText(outcome.failure));
    if (outcome.failure) {
        Log::error(QStringLiteral("Cannot keep the credential of %1: %2")
                       .arg(quotedForLog(service), outcome.failure->message));
        throw errorFor(*outcome.failure);
    }
}

QCoro::Task<Credential> KeychainManager::retrieveCredential(QString identifier) {
    const QString service = serviceName(identifier);
    QFuture<LookupOutcome> future = QtConcurrent::run(worker_.get(), [service] {
        LookupOutcome outcome;
        outcome.credential = SecretServiceStore::lookup(service, outcome.failure);
        return outcome;
    });
    const LookupOutcome outcome = co_await future;
    if (!outcome.credential) {
        printStatusLine(QStringLiteral("Failed to retrieve password"));
        // Without a failure nothing was found, an ordinary result that is thrown but not logged as
        // an error.
        if (outcome.failure) {
            Log::error(QStringLiteral("Cannot read the credential of %1: %2")
                           .arg(service, outcome.failure->message));
            throw readingErrorFor(*outcome.failure);
        }
        throw KeychainError::noLocalCredentialsFound();
    }
    printStatusLine(QStringLiteral("Retrieve Operation finished with status: 0"));
    co_return *outcome.credential;
}

QCoro::Task<void> KeychainManager::deleteCredential(QString identifier) {
    const QString service = serviceName(identifier);
    QFuture<std::optional<Failure>> future = QtConcurrent::run(worker_.get(), [service] {
        std::optional<Failure> failure;
        // No account is named here, unlike in save; only a reported failure makes the coroutine
        // throw.
        SecretServiceStore::remove(service, std::nullopt, failure);
        return failure;
    });
    const std::optional<Failure> failure = co_await future;
    if (failure) {
        Log::warning(QStringLiteral("Cannot remove the credential of %1: %2").arg(service, failure->message));
        throw KeychainError(KeychainError::Kind::notRemoved, failure->message);
    }
}

QCoro::Task<bool> KeychainManager::hasSavedWifiPassword(QString ssid) {
    co_return co_await wifiProfiles_.hasSavedPassword(ssid);
}

QCoro::Task<QString> KeychainManager::savedWifiPassword(QString ssid) {
    const std::optional<QString> password = co_await wifiProfiles_.savedPassword(ssid);
    // Tests for presence, not for text: a password that is present but empty is returned.
    if (!password) {
        throw KeychainError::noLocalCredentialsFound();
    }
    co_return *password;
}
