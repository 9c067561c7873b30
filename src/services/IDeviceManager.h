#pragma once

#include "DeviceState.h"
#include "DeviceUpdate.h"
#include "ListenerList.h"
#include "OrbelConfiguration.h"
#include "SoftwareUpdateState.h"
#include "User.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// How the rest of the system uses the device manager: the session state, what is known of the
// attached Orbel, its device users, and the actions on the session and on the Orbel itself.
// Failures of the asynchronous operations are exceptions thrown from the task.
class IDeviceManager {
public:
    virtual ~IDeviceManager() = default;

    virtual DeviceState deviceState() const = 0;
    // Runs the same observers as the manager's own assignments (the menu's retry writes disconnected).
    virtual void setDeviceState(const DeviceState& state) = 0;
    virtual std::optional<OrbelConfiguration> configuration() const = 0;
    virtual QList<User> computers() const = 0;
    virtual std::optional<User> currentComputer() const = 0;
    virtual SoftwareUpdateState softwareUpdateState() const = 0;
    virtual void setSoftwareUpdateState(SoftwareUpdateState state) = 0;

    virtual ListenerList<DeviceUpdate>& listeners() = 0;
    // Appends one record; an observer added twice is called twice.
    void addListener(const Listener& observer, std::function<void(const DeviceUpdate&)> callback) {
        listeners().add(observer, std::move(callback));
    }
    // Removes every record of the observer.
    void removeListener(const Listener& observer) { listeners().remove(observer); }

    // Asks discovery to search again; the result arrives later as a discovery update.
    virtual void rediscoverDevice() = 0;

    // Trusts the certificate that the Orbel presented in place of the pinned one (the error
    // state's certificateMismatch()), replacing the pin, and connects to the Orbel again. Call it
    // only after the user has confirmed that fingerprint. Changes nothing and returns false unless
    // the state is that error and the fingerprint is the one it presented.
    virtual bool trustPresentedCertificate(QString fingerprint) {
        Q_UNUSED(fingerprint);
        return false;
    }

    // The operations on the Orbel's device users and the device's actions meet a session that the
    // Orbel no longer keeps (`unauthorized`) by signing in again with the kept credential, once for
    // all requests refused together, and sending the request once more (a second refusal reaches
    // the caller). When the Orbel refuses the kept credential too (or none is kept), the
    // user is signed out and the operation returns normally (no user, an empty list); the log
    // upload then reports the refusal instead. A renewal that fails by a passing fault keeps the
    // credential and throws that fault.

    // The user of the current session, or none. Throws a NetworkingError other than `unknown`.
    virtual QCoro::Task<std::optional<User>> fetchCurrentUser() = 0;
    // Asks the Orbel to e-mail a sign-in code; returns the token id. Throws DeviceManagerError
    // (invalidEmail) without sending anything when the address is not acceptable.
    virtual QCoro::Task<QString> requestSignInToken(QString email) = 0;
    // Creates this computer's device user with the e-mailed code, signs in, stores the credentials
    // and initialises the Orbel again. Succeeds only signed in: a credential the keyring does not
    // keep (KeychainError, also for an issued credential that breaks CredentialRule) or a session
    // the Orbel does not confirm (SignInError) fails it. Called again after such a failure, it signs
    // in with the device user already issued while the Orbel still takes it.
    virtual QCoro::Task<> createAccount(QString tokenID, QString token, std::optional<QString> nickname,
                                        QString computerName, QString operatingSystem) = 0;
    // Ends the running account creation as if it had not run: no session is kept, nothing stays
    // in the keyring and the state does not change; the device user the Orbel issued (or has yet
    // to issue) to it is the next account creation's to sign in with. Its task fails with
    // NetworkingError `cancelled` once the step it waits for ends. Nothing when none runs.
    virtual void cancelSignIn() {}
    virtual QCoro::Task<> deleteComputer(QString id) = 0;
    virtual QCoro::Task<QList<User>> refreshComputers() = 0;
    virtual QCoro::Task<> signOut() = 0;

    virtual QCoro::Task<> factoryReset(QString token) = 0;
    virtual QCoro::Task<> eraseDevice() = 0;
    virtual QCoro::Task<> rebootDevice() = 0;
    // The upload id the Orbel returns; every failure reaches the caller.
    virtual QCoro::Task<std::optional<QString>> uploadDeviceLogs() = 0;
};
