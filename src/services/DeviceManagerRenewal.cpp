// The device manager's answer to a refused session. A request that the Orbel refuses with 401
// was sent with a session the Orbel no longer keeps (it restarted, or the session expired): the
// manager signs in again with the kept credential, once for every request refused together, and
// carries on. Only when the Orbel refuses the kept credential itself (or none is kept) is the user
// signed out: the credential forgotten and the state settled again. A renewal that fails by a
// passing fault (a time-out, an unreachable Orbel, an error status, a keyring that could not
// answer) keeps the credential, and the requests that waited for it report that fault; the next
// refused request tries again. A request refused for its session is sent once more after the
// renewal: the Orbel refused it before doing anything. The network manager's requests go through
// the same renewal.
#include "DebugManager.h"
#include "DeviceManager.h"
#include "NetworkingError.h"
#include "SessionRenewingSend.h"
#include "SignInRefusal.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

struct DeviceManager::SessionRenewal {
    enum class Outcome { running, renewed, refused, failed };
    quint64 session = 0; // the refused session's generation
    Outcome outcome = Outcome::running;
    std::exception_ptr fault;    // failed: why
    bool signOutStarted = false; // refused: the sign-out that follows has begun
};

template <typename T>
QCoro::Task<std::optional<T>> DeviceManager::resultOrSignOut(std::function<QCoro::Task<T>()> send,
                                                             WhenCredentialRefused rule) {
    std::function<QCoro::Task<bool>(std::exception_ptr, quint64)> answer =
        [this, rule](std::exception_ptr failure, quint64 sentWith) {
            return answerFailure(std::move(failure), sentWith, rule);
        };
    return sendRenewingSession<T>(this, sessionGeneration_, std::move(send), std::move(answer));
}

QCoro::Task<bool> DeviceManager::answerRefusedSession(std::exception_ptr failure, quint64 sentWith) {
    return answerFailure(std::move(failure), sentWith, WhenCredentialRefused::signOut);
}

QCoro::Task<bool> DeviceManager::succeedsOrSignsOut(std::function<QCoro::Task<void>()> send) {
    std::function<QCoro::Task<bool>()> sendAndTell = [send] { return succeeded(send); };
    const std::optional<bool> done = co_await resultOrSignOut(std::move(sendAndTell));
    co_return done.has_value();
}

QCoro::Task<bool> DeviceManager::answerFailure(std::exception_ptr failure, quint64 sentWith,
                                               WhenCredentialRefused rule) {
    // A time-out or an unreachable Orbel is a passing fault that the caller reports; the session
    // and the credential stay.
    if (!isUnauthorized(failure)) {
        std::rethrow_exception(failure);
    }
    const QPointer<DeviceManager> self(this);
    const std::shared_ptr<SessionRenewal> renewal = co_await renewalOf(sentWith);
    if (!self) {
        std::rethrow_exception(failure);
    }
    switch (renewal->outcome) {
    case SessionRenewal::Outcome::renewed:
        co_return true;
    case SessionRenewal::Outcome::failed:
        std::rethrow_exception(renewal->fault);
    case SessionRenewal::Outcome::refused:
    case SessionRenewal::Outcome::running:
        break;
    }
    if (rule == WhenCredentialRefused::report) {
        std::rethrow_exception(failure);
    }
    // The first request to learn of the refusal signs out; the others return as signed out.
    if (!renewal->signOutStarted) {
        renewal->signOutStarted = true;
        try {
            co_await signOut();
        } catch (const std::exception& error) {
            Log::warning(QStringLiteral("Signing out after a refused credential: ") +
                         QString::fromUtf8(error.what()));
        }
    }
    co_return false;
}

QCoro::Task<std::shared_ptr<DeviceManager::SessionRenewal>> DeviceManager::renewalOf(quint64 sentWith) {
    const QPointer<DeviceManager> self(this);
    std::shared_ptr<SessionRenewal> renewal = sessionRenewal_;
    const bool running = renewal && renewal->outcome == SessionRenewal::Outcome::running;
    // An ended renewal of this session answers for it, unless it failed: then it is tried again.
    const bool ended =
        renewal && renewal->session == sentWith && renewal->outcome != SessionRenewal::Outcome::failed;
    if (!running && !ended) {
        renewal = std::make_shared<SessionRenewal>();
        renewal->session = sentWith;
        if (sessionGeneration_ != sentWith) {
            // A session opened since the request was sent: nothing to renew.
            renewal->outcome = SessionRenewal::Outcome::renewed;
            co_return renewal;
        }
        sessionRenewal_ = renewal;
        runSessionRenewal(renewal);
    }
    while (renewal->outcome == SessionRenewal::Outcome::running) {
        co_await qCoro(this, &DeviceManager::sessionRenewalEnded);
        if (!self) {
            break;
        }
    }
    co_return renewal;
}

QCoro::Task<> DeviceManager::runSessionRenewal(std::shared_ptr<SessionRenewal> renewal) {
    const QPointer<DeviceManager> self(this);
    Log::warning(QStringLiteral("The Orbel refused the session: signing in again with the kept credential"));
    // For the Orbel it began with: one found meanwhile is initialised with its own credential.
    const QString identifier = credentialIdentifier();
    std::function<bool()> sameOrbel = [this, identifier] { return credentialIdentifier() == identifier; };
    const KeptSignIn signIn = co_await signInWithKeptCredential(std::move(sameOrbel));
    if (!self) {
        co_return;
    }
    using Outcome = KeptSignIn::Outcome;
    const bool refused = signIn.outcome == Outcome::noCredential ||
                         (signIn.outcome == Outcome::notSignedIn && makesTheUserUnusable(signIn.failure));
    if (signIn.outcome == Outcome::signedIn) {
        Log::info(QStringLiteral("Signed in again with the kept credential"));
        currentComputer_ = signIn.user;
        renewal->outcome = SessionRenewal::Outcome::renewed;
    } else if (refused) {
        Log::warning(signIn.outcome == Outcome::noCredential
                         ? QStringLiteral("No credential is kept to sign in again with: signing out")
                         : QStringLiteral("The Orbel refused the kept credential (%1): signing out")
                               .arg(displayMessage(signIn.failure)));
        renewal->outcome = SessionRenewal::Outcome::refused;
    } else {
        renewal->fault = signIn.outcome == Outcome::abandoned
                             ? std::make_exception_ptr(NetworkingError::cancelled())
                             : signIn.failure;
        Log::error(QStringLiteral("Signing in again failed; the kept credential stays: ") +
                   displayMessage(renewal->fault));
        renewal->outcome = SessionRenewal::Outcome::failed;
    }
    emit sessionRenewalEnded();
}

template QCoro::Task<std::optional<QList<User>>>
    DeviceManager::resultOrSignOut(std::function<QCoro::Task<QList<User>>()>, WhenCredentialRefused);
template QCoro::Task<std::optional<ResetTimeout>>
    DeviceManager::resultOrSignOut(std::function<QCoro::Task<ResetTimeout>()>, WhenCredentialRefused);
template QCoro::Task<std::optional<std::optional<User>>>
    DeviceManager::resultOrSignOut(std::function<QCoro::Task<std::optional<User>>()>, WhenCredentialRefused);
template QCoro::Task<std::optional<std::optional<QString>>>
    DeviceManager::resultOrSignOut(std::function<QCoro::Task<std::optional<QString>>()>,
                                   WhenCredentialRefused);
