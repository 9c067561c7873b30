// The device manager's session and device-user operations.
#include "CredentialRule.h"
#include "DebugManager.h"
#include "DeviceManager.h"
#include "DeviceManagerError.h"
#include "IAPIClient.h"
#include "InputValidation.h"
#include "KeychainError.h"
#include "NetworkingError.h"
#include "SignInError.h"
#include "SignInRefusal.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

QCoro::Task<std::optional<User>> DeviceManager::fetchCurrentUser() {
    // A refused session is renewed and asked again; once the user is signed out there is none.
    std::function<QCoro::Task<std::optional<User>>()> lookUp = [this] { return lookUpSessionUser(); };
    const std::optional<std::optional<User>> user = co_await resultOrSignOut(std::move(lookUp));
    co_return user.value_or(std::nullopt);
}

QCoro::Task<std::optional<User>> DeviceManager::lookUpSessionUser() {
    const std::shared_ptr<IAPIClient> api = apiClient_;
    try {
        co_return co_await api->getSession();
    } catch (const NetworkingError& error) {
        if (error.kind() != NetworkingError::Kind::unknown) {
            throw;
        }
    } catch (const std::exception&) {
        // An error status or an undecodable reply: no user.
    }
    co_return std::nullopt;
}

QCoro::Task<QString> DeviceManager::requestSignInToken(QString email) {
    if (!isValidEmail(email)) {
        throw DeviceManagerError::invalidEmail(email);
    }
    const std::shared_ptr<IAPIClient> api = apiClient_;
    co_return co_await api->requestUserToken(email);
}

QCoro::Task<> DeviceManager::createAccount(QString tokenID, QString token, std::optional<QString> nickname,
                                           QString computerName, QString operatingSystem) {
    const QPointer<DeviceManager> self(this);
    // A newer account creation replaces one still running.
    const quint64 signIn = ++signInGeneration_;
    while (accountCreationRunning_) {
        co_await qCoro(this, &DeviceManager::accountCreationEnded);
        if (!self) {
            co_return;
        }
    }
    if (!isSignInCurrent(signIn)) {
        throw NetworkingError::cancelled();
    }
    accountCreationRunning_ = true;
    std::exception_ptr failure;
    try {
        co_await runAccountCreation(signIn, std::move(tokenID), std::move(token), std::move(nickname),
                                    std::move(computerName), std::move(operatingSystem));
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        accountCreationRunning_ = false;
        emit accountCreationEnded();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void DeviceManager::cancelSignIn() {
    if (accountCreationRunning_) {
        Log::warning(QStringLiteral("Cancelling the sign-in"));
    }
    ++signInGeneration_;
    if (accountInitialization_ != 0 && accountInitialization_ == initializationGeneration_) {
        ++initializationGeneration_;
    }
}

QCoro::Task<> DeviceManager::runAccountCreation(quint64 signIn, QString tokenID, QString token,
                                                std::optional<QString> nickname, QString computerName,
                                                QString operatingSystem) {
    const QPointer<DeviceManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    Log::info(QStringLiteral("Signing In To Device..."));
    const QString identifier = credentialIdentifier();
    std::optional<QString> keptUnder;
    const bool signedInWithPendingUser = co_await signInWithPendingUser(identifier, signIn, &keptUnder);
    if (!self) {
        co_return;
    }
    if (!signedInWithPendingUser) {
        const QString custom = nickname.value_or(computerName);
        const APIActivation activation =
            co_await api->createUser(tokenID, token, operatingSystem, computerName, custom);
        if (!self) {
            co_return;
        }
        const Credential issued{activation.id, activation.password};
        if (const std::optional<QString> refused = CredentialRule::refusal(issued)) {
            Log::error(QStringLiteral("Refusing the device user the Orbel issued: ") + *refused);
            throw KeychainError(KeychainError::Kind::credentialRefused, *refused);
        }
        // Kept before anything else can fail: a retry signs in with it instead of creating another.
        pendingUser_ = PendingUser{identifier, issued};
        if (!isSignInCurrent(signIn)) {
            throw NetworkingError::cancelled();
        }
        keptUnder = co_await signInForAccount(issued.user, issued.password, signIn);
        if (!self) {
            co_return;
        }
    }

    // Done means a working session: the Orbel answers for it before the flow goes on.
    std::exception_ptr unconfirmed;
    try {
        co_await api->getSession();
    } catch (...) {
        unconfirmed = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (!isSignInCurrent(signIn)) {
        co_await withdrawSignIn(keptUnder);
    }
    if (unconfirmed) {
        const QString why = displayMessage(unconfirmed);
        Log::error(QStringLiteral("The Orbel did not confirm the new session: ") + why);
        throw SignInError::sessionNotConfirmed(why);
    }
    co_await QCoro::sleepFor(timings_.accountSettleDelay);
    if (!self) {
        co_return;
    }
    if (isSignInCurrent(signIn)) {
        accountInitialization_ = ++initializationGeneration_;
        co_await initializeAttempt(1, false, accountInitialization_);
    }
    if (!self) {
        co_return;
    }
    accountInitialization_ = 0;
    if (!isSignInCurrent(signIn)) {
        co_await withdrawSignIn(keptUnder);
    }
    if (deviceState_ != DeviceState::connectedAuthenticated) {
        throw SignInError::notSignedIn();
    }
    pendingUser_.reset();
}

QCoro::Task<> DeviceManager::withdrawSignIn(std::optional<QString> keptUnder) {
    const QPointer<DeviceManager> self(this);
    Log::warning(QStringLiteral("Sign-in cancelled: its session and kept credential are dropped"));
    apiClient_->forgetSession();
    if (keptUnder) {
        co_await forgetCredential(*keptUnder);
    }
    // A new Orbel met during the stopped initialisation is initialised anew, without the session.
    if (self && deviceState_ == DeviceState::initializing) {
        initializeOrbel(1, false);
    }
    throw NetworkingError::cancelled();
}

QCoro::Task<bool> DeviceManager::signInWithPendingUser(QString identifier, quint64 signIn,
                                                       std::optional<QString>* keptUnder) {
    if (pendingUser_ && pendingUser_->identifier != identifier) {
        pendingUser_.reset(); // issued by another Orbel
    }
    if (!pendingUser_) {
        co_return false;
    }
    const QPointer<DeviceManager> self(this);
    const Credential pending = pendingUser_->credential;
    Log::info(QStringLiteral("Signing in with the device user issued before"));
    try {
        *keptUnder = co_await signInForAccount(pending.user, pending.password, signIn);
        co_return true;
    } catch (...) {
        // Only an answer that the user cannot sign in tells that it is gone; a passing fault (a
        // time-out, an error status such as 500 or 503, the keyring) leaves it for the next try.
        if (!makesTheUserUnusable(std::current_exception())) {
            throw;
        }
    }
    Log::warning(QStringLiteral("The Orbel refused the device user issued before: creating another"));
    if (self) {
        pendingUser_.reset();
    }
    co_return false;
}

QCoro::Task<> DeviceManager::signIn(QString id, QString password) {
    co_await signInForAccount(std::move(id), std::move(password), std::nullopt);
}

QCoro::Task<QString> DeviceManager::signInForAccount(QString id, QString password,
                                                     std::optional<quint64> signIn) {
    const QPointer<DeviceManager> self(this);
    co_await openSession(id, password);
    if (!self) {
        co_return QString();
    }
    if (signIn && !isSignInCurrent(*signIn)) {
        co_await withdrawSignIn(std::nullopt);
    }
    // The identifier as it stands now: the configuration may have changed during the request.
    // A credential that is not kept fails the sign-in: the next start would be signed out.
    const QString identifier = credentialIdentifier();
    std::exception_ptr notKept;
    try {
        co_await keepCredential(identifier, id, password);
    } catch (...) {
        notKept = std::current_exception();
    }
    // Cancelled while the keyring worked: the session goes, and what the keyring kept with it.
    if (self && signIn && !isSignInCurrent(*signIn)) {
        // Formed outside the co_await expression: g++ 12 destroys temporaries of a conditional
        // expression there twice (the identifier's text was released once too often).
        const std::optional<QString> keptUnder = notKept ? std::nullopt : std::optional<QString>(identifier);
        co_await withdrawSignIn(keptUnder);
    }
    if (notKept) {
        std::rethrow_exception(notKept);
    }
    co_return identifier;
}

QCoro::Task<> DeviceManager::signOut() {
    const QPointer<DeviceManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    Log::info(QStringLiteral("Signing Out Of Device..."));

    // An expired session is renewed first, so that the device user is found and deleted; a
    // credential the Orbel refuses leaves no user.
    std::optional<std::optional<User>> found;
    std::function<QCoro::Task<std::optional<User>>()> lookUp = [this] { return lookUpSessionUser(); };
    try {
        found = co_await resultOrSignOut(std::move(lookUp), WhenCredentialRefused::report);
    } catch (const std::exception&) {
        // Counts as no user.
    }
    const std::optional<User> user = found.value_or(std::nullopt);
    if (!self) {
        co_return;
    }
    if (user) {
        try {
            co_await api->deleteSpecificUser(user->id);
        } catch (const std::exception& error) {
            Log::warning(QStringLiteral("Deleting the device user failed: ") + displayMessage(error));
        }
        if (!self) {
            co_return;
        }
    }

    const QString identifier = credentialIdentifier();
    co_await forgetCredential(identifier);
    if (!self) {
        co_return;
    }
    if (identifier != unknownDeviceIdentifier) {
        // A credential left under "Unknown Device" would sign this computer in again at once.
        co_await forgetCredential(unknownDeviceIdentifier);
    }
    if (!self) {
        co_return;
    }
    co_await initializeOrbel(1, false);
    if (!user) {
        throw NetworkingError::unknown(QStringLiteral("An unknown error has occurred while signing out."));
    }
}

QCoro::Task<QList<User>> DeviceManager::refreshComputers() {
    const QPointer<DeviceManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    std::function<QCoro::Task<QList<User>>()> list = [api] { return api->getAllUsers(); };
    std::optional<QList<User>> users = co_await resultOrSignOut(std::move(list));
    if (!users) {
        co_return QList<User>();
    }
    if (self) {
        computers_ = *users;
    }
    co_return *users;
}

QCoro::Task<> DeviceManager::deleteComputer(QString id) {
    const std::shared_ptr<IAPIClient> api = apiClient_;
    std::function<QCoro::Task<void>()> deletion = [api, id] { return api->deleteSpecificUser(id); };
    co_await succeedsOrSignsOut(std::move(deletion));
}
