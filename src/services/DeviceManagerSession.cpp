// The device manager's session and device-user operations.
#include "CredentialRule.h"
#include "DebugManager.h"
#include "DeviceManager.h"
#include "DeviceManagerError.h"
#include "IAPIClient.h"
#include "IKeychainManager.h"
#include "InputValidation.h"
#include "KeychainError.h"
#include "NetworkingError.h"
#include "SignInError.h"

#include <QPointer>

#include <qcoro/qcorotimer.h>

QCoro::Task<std::optional<User>> DeviceManager::fetchCurrentUser() {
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
    const std::shared_ptr<IAPIClient> api = apiClient_;
    Log::info(QStringLiteral("Signing In To Device..."));
    const QString identifier = credentialIdentifier();
    const bool signedInWithPendingUser = co_await signInWithPendingUser(identifier);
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
        pendingUser_ = PendingUser{identifier, issued};
        co_await signIn(issued.user, issued.password);
        if (!self) {
            co_return;
        }
    }

    // Done means a working session: the Orbel answers for it before the flow goes on.
    try {
        co_await api->getSession();
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("The Orbel did not confirm the new session: ") + displayMessage(error));
        throw SignInError::sessionNotConfirmed(displayMessage(error));
    }
    if (!self) {
        co_return;
    }
    pendingUser_.reset();
    co_await QCoro::sleepFor(timings_.accountSettleDelay);
    if (!self) {
        co_return;
    }
    co_await initializeOrbel(1, false);
    if (self && deviceState_ != DeviceState::connectedAuthenticated) {
        throw SignInError::notSignedIn();
    }
}

QCoro::Task<bool> DeviceManager::signInWithPendingUser(QString identifier) {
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
        co_await signIn(pending.user, pending.password);
        co_return true;
    } catch (const NetworkingError& error) {
        // Only a refusal tells that the user is gone; a passing fault leaves it for the next try.
        if (error.kind() != NetworkingError::Kind::unauthorized) {
            throw;
        }
    } catch (const YorvError& error) {
        if (dynamic_cast<const KeychainError*>(&error)) {
            throw; // the Orbel took it; the keyring did not
        }
        // An error status: the Orbel no longer knows this user or password.
    }
    Log::warning(QStringLiteral("The Orbel refused the device user issued before: creating another"));
    if (self) {
        pendingUser_.reset();
    }
    co_return false;
}

QCoro::Task<> DeviceManager::signIn(QString id, QString password) {
    const QPointer<DeviceManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    const std::shared_ptr<IKeychainManager> keychain = keychainManager_;
    co_await api->createSession(id, password);
    if (!self) {
        co_return;
    }
    // The identifier as it stands now: the configuration may have changed during the request.
    // A credential that is not kept fails the sign-in: the next start would be signed out.
    co_await keychain->saveCredential(credentialIdentifier(), id, password);
}

QCoro::Task<> DeviceManager::signOut() {
    const QPointer<DeviceManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    const std::shared_ptr<IKeychainManager> keychain = keychainManager_;
    Log::info(QStringLiteral("Signing Out Of Device..."));

    std::optional<User> user;
    try {
        user = co_await fetchCurrentUser();
    } catch (const std::exception&) {
        // Counts as no user.
    }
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
    co_await keychain->deleteCredential(identifier);
    if (identifier != unknownDeviceIdentifier) {
        // A credential left under "Unknown Device" would sign this computer in again at once.
        co_await keychain->deleteCredential(unknownDeviceIdentifier);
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
    std::optional<QList<User>> users = co_await resultOrSignOut(apiClient_->getAllUsers());
    if (!users) {
        co_return QList<User>();
    }
    if (self) {
        computers_ = *users;
    }
    co_return *users;
}

QCoro::Task<> DeviceManager::deleteComputer(QString id) {
    co_await succeedsOrSignsOut(apiClient_->deleteSpecificUser(id));
}

// --- the sign-out rule ---

template <typename T> QCoro::Task<std::optional<T>> DeviceManager::resultOrSignOut(QCoro::Task<T> request) {
    const QPointer<DeviceManager> self(this);
    std::exception_ptr failure;
    try {
        co_return co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        std::rethrow_exception(failure);
    }
    co_await applySignOutRule(failure);
    co_return std::nullopt;
}

QCoro::Task<bool> DeviceManager::succeedsOrSignsOut(QCoro::Task<void> request) {
    const QPointer<DeviceManager> self(this);
    std::exception_ptr failure;
    try {
        co_await std::move(request);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        std::rethrow_exception(failure);
    }
    co_await applySignOutRule(failure);
    co_return false;
}

QCoro::Task<> DeviceManager::applySignOutRule(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const NetworkingError& networking) {
        // Only the Orbel's refusal of the session ends it; a time-out or an unreachable Orbel is a
        // passing fault that the caller reports, and the credentials stay.
        if (networking.kind() != NetworkingError::Kind::unauthorized) {
            throw;
        }
    }
    Log::warning(QStringLiteral("The Orbel refused the session: signing out"));
    try {
        co_await signOut();
    } catch (const std::exception& failure) {
        Log::warning(QStringLiteral("Signing out after a refused session: ") + displayMessage(failure));
    }
}

template QCoro::Task<std::optional<QList<User>>> DeviceManager::resultOrSignOut(QCoro::Task<QList<User>>);
template QCoro::Task<std::optional<ResetTimeout>> DeviceManager::resultOrSignOut(QCoro::Task<ResetTimeout>);
