// The device manager's kept credentials: signing in with one, keeping and forgetting them. Forgetting marks
// the credential as withdrawn in the settings (its Orbel's identifier, no secret) until the keyring confirms
// that it is gone, so a credential the keyring failed to remove never signs in again; keeping a credential
// anew under that identifier clears the mark.
#include "DebugManager.h"
#include "DeviceManager.h"
#include "IAPIClient.h"
#include "IKeychainManager.h"
#include "KeychainError.h"
#include "RecordDescription.h"
#include "UserSettingsManager.h"

#include <QPointer>

namespace {

bool isWithdrawn(const QString& identifier) {
    return UserSettingsManager::shared().withdrawnCredentials().contains(identifier);
}

void markWithdrawn(const QString& identifier, bool withdrawn) {
    UserSettingsManager& settings = UserSettingsManager::shared();
    QStringList identifiers = settings.withdrawnCredentials();
    if (identifiers.contains(identifier) == withdrawn) {
        return;
    }
    if (withdrawn) {
        identifiers.append(identifier);
    } else {
        identifiers.removeAll(identifier);
    }
    if (!settings.setWithdrawnCredentials(identifiers)) {
        Log::error(QStringLiteral("The settings did not take which kept credentials are withdrawn"));
    }
}

} // namespace

QCoro::Task<std::optional<Credential>> DeviceManager::storedCredential(QString identifier) {
    if (isWithdrawn(identifier)) {
        Log::warning(
            QStringLiteral("Not signing in with the credential kept for %1: it was withdrawn, but the "
                           "keyring had not removed it. Removing it again")
                .arg(quotedForLog(identifier)));
        co_await forgetCredential(identifier);
        co_return std::nullopt;
    }
    const std::shared_ptr<IKeychainManager> keychain = keychainManager_;
    try {
        co_return co_await keychain->retrieveCredential(identifier);
    } catch (const KeychainError& error) {
        if (error.kind() != KeychainError::Kind::noLocalCredentialsFound) {
            Log::warning(QStringLiteral("The keyring could not say what it keeps for %1: ")
                             .arg(quotedForLog(identifier)) +
                         displayMessage(error));
            throw;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<> DeviceManager::keepCredential(QString identifier, QString user, QString password) {
    const std::shared_ptr<IKeychainManager> keychain = keychainManager_;
    co_await keychain->saveCredential(identifier, std::move(user), std::move(password));
    markWithdrawn(identifier, false);
}

QCoro::Task<bool> DeviceManager::forgetCredential(QString identifier) {
    const std::shared_ptr<IKeychainManager> keychain = keychainManager_;
    // Marked first: a start while the removal runs, or after it failed, does not use it.
    markWithdrawn(identifier, true);
    try {
        co_await keychain->deleteCredential(identifier);
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("The credential kept for %1 could not be removed (%2): it stays withdrawn, "
                                  "and no sign-in uses it")
                       .arg(quotedForLog(identifier), displayMessage(error)));
        co_return false;
    }
    markWithdrawn(identifier, false);
    co_return true;
}

QCoro::Task<> DeviceManager::openSession(QString id, QString password) {
    const QPointer<DeviceManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    co_await api->createSession(std::move(id), std::move(password));
    if (self) {
        ++sessionGeneration_;
    }
}

QCoro::Task<DeviceManager::KeptSignIn>
DeviceManager::signInWithKeptCredential(std::function<bool()> stillWanted) {
    using Outcome = KeptSignIn::Outcome;
    const QPointer<DeviceManager> self(this);
    const auto wanted = [&self, &stillWanted] { return self && stillWanted(); };
    const QString identifier = credentialIdentifier();

    // Credentials kept before the serial number was known sit under "Unknown Device"; they are
    // used when the Orbel has none of its own and moved under its serial number once they work.
    // A keyring that cannot answer tells nothing of what it keeps: the sign-in waits for it.
    std::optional<Credential> credential;
    bool keptForUnknownDevice = false;
    std::exception_ptr unanswered;
    try {
        credential = co_await storedCredential(identifier);
        if (wanted() && !credential && identifier != unknownDeviceIdentifier) {
            credential = co_await storedCredential(unknownDeviceIdentifier);
            keptForUnknownDevice = credential.has_value();
        }
    } catch (...) {
        unanswered = std::current_exception();
    }
    if (!wanted()) {
        co_return KeptSignIn{Outcome::abandoned, {}, {}};
    }
    if (unanswered) {
        co_return KeptSignIn{Outcome::keyringUnanswered, {}, unanswered};
    }
    if (!credential) {
        co_return KeptSignIn{Outcome::noCredential, {}, {}};
    }

    std::exception_ptr notOpened;
    try {
        co_await openSession(credential->user, credential->password);
    } catch (...) {
        notOpened = std::current_exception();
    }
    if (!wanted()) {
        co_return KeptSignIn{Outcome::abandoned, {}, {}};
    }
    if (notOpened) {
        co_return KeptSignIn{Outcome::notSignedIn, {}, notOpened};
    }
    // Kept under the current identifier (the serial number); what was kept under "Unknown Device"
    // goes only once the serial number's item holds it.
    bool kept = true;
    try {
        co_await keepCredential(identifier, credential->user, credential->password);
    } catch (const std::exception& error) {
        kept = false;
        Log::warning(QStringLiteral("Keeping the stored credentials again failed: ") + displayMessage(error));
    }
    if (!wanted()) {
        co_return KeptSignIn{Outcome::abandoned, {}, {}};
    }
    if (keptForUnknownDevice && kept) {
        co_await forgetCredential(unknownDeviceIdentifier);
        if (!wanted()) {
            co_return KeptSignIn{Outcome::abandoned, {}, {}};
        }
    }

    // Signed in means the Orbel answers for the session: a failed check is not a session.
    const std::shared_ptr<IAPIClient> api = apiClient_;
    std::optional<User> user;
    std::exception_ptr unconfirmed;
    try {
        user = co_await api->getSession();
    } catch (...) {
        unconfirmed = std::current_exception();
    }
    if (!wanted()) {
        co_return KeptSignIn{Outcome::abandoned, {}, {}};
    }
    if (!user) {
        co_return KeptSignIn{Outcome::notConfirmed, {}, unconfirmed};
    }
    co_return KeptSignIn{Outcome::signedIn, std::move(user), {}};
}
