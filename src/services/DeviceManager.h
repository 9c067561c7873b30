#pragma once

#include "Credential.h"
#include "DeviceManagerTimings.h"
#include "IDeviceManager.h"
#include "ISessionRenewal.h"
#include "IUSBManager.h"
#include "ListenerList.h"
#include "OrbelCloudStatus.h"
#include "ResetTimeout.h"
#include "SocketUpdate.h"
#include "SystemNetworkingUpdate.h"
#include "USBUpdate.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class DeviceAlert;
class IAPIClient;
class IKeychainManager;
class ISocketManager;
class SystemNetworkingManager;

// Owns the system's view of the attached Orbel: whether there is one, which one, what it offers
// and whether this computer's user has a session on it. Hears the USB manager, discovery and the
// event channel, drives the state machine from discovery through initialisation to a settled state,
// and tells its listeners of every change.
//
// Everything runs on the main thread. An initialisation started later replaces a running one, and
// the change to disconnected ends any running one: a replaced initialisation assigns nothing more.
//
// It renews a session the Orbel refused (ISessionRenewal) for its own requests and for the other
// services' (the network manager's).
class DeviceManager : public QObject, public IDeviceManager, public ISessionRenewal, public Listener {
    Q_OBJECT

public:
    // The credential identifier while the Orbel's serial number is not known.
    static inline const QString unknownDeviceIdentifier = QStringLiteral("Unknown Device");

    // The services are held for the manager's life; the system networking manager is not owned
    // and must outlive it. Without a USB manager the manager makes the system's own. Starts the
    // USB monitoring, registers with the three services, then (queued) publishes disconnected and
    // restarts discovery.
    DeviceManager(std::shared_ptr<IAPIClient> apiClient, std::shared_ptr<ISocketManager> socketManager,
                  std::shared_ptr<IKeychainManager> keychainManager,
                  SystemNetworkingManager* systemNetworkingManager,
                  std::unique_ptr<IUSBManager> usbManager = nullptr, DeviceManagerTimings timings = {},
                  QObject* parent = nullptr);
    ~DeviceManager() override;

    // IDeviceManager
    DeviceState deviceState() const override { return deviceState_; }
    void setDeviceState(const DeviceState& state) override;
    std::optional<OrbelConfiguration> configuration() const override { return configuration_; }
    QList<User> computers() const override { return computers_; }
    std::optional<User> currentComputer() const override { return currentComputer_; }
    SoftwareUpdateState softwareUpdateState() const override { return softwareUpdateState_; }
    void setSoftwareUpdateState(SoftwareUpdateState state) override;
    ListenerList<DeviceUpdate>& listeners() override { return listeners_; }
    void rediscoverDevice() override;
    bool trustPresentedCertificate(QString fingerprint) override;

    QCoro::Task<std::optional<User>> fetchCurrentUser() override;
    QCoro::Task<QString> requestSignInToken(QString email) override;
    QCoro::Task<> createAccount(QString tokenID, QString token, std::optional<QString> nickname,
                                QString computerName, QString operatingSystem) override;
    void cancelSignIn() override;
    QCoro::Task<> deleteComputer(QString id) override;
    QCoro::Task<QList<User>> refreshComputers() override;
    QCoro::Task<> signOut() override;
    QCoro::Task<> factoryReset(QString token) override;
    QCoro::Task<> eraseDevice() override;
    QCoro::Task<> rebootDevice() override;
    QCoro::Task<std::optional<QString>> uploadDeviceLogs() override;

    // ISessionRenewal: a refusal of the kept credential signs out.
    quint64 currentSession() const override { return sessionGeneration_; }
    QCoro::Task<bool> answerRefusedSession(std::exception_ptr failure, quint64 sentWith) override;

    // Opens a session and keeps the credentials under the current credential identifier. Throws
    // the session request's error, or KeychainError when the credentials are not kept.
    QCoro::Task<> signIn(QString id, QString password);

    // One initialisation attempt (1 for a first attempt) and, after a failed configuration fetch,
    // the retries that follow it. Never throws.
    QCoro::Task<> initializeOrbel(int attempt = 1, bool isRetry = false);
    // The Orbel's information, features and cloud link; throws when the information fails.
    QCoro::Task<OrbelConfiguration> fetchConfiguration();
    // Goes disconnected when the Orbel no longer answers at all (checked in the background).
    void disconnect();
    // The Orbel moves to a new gateway: store it, wait, then renew DHCP and initialise again, or
    // (manual) ask for manual configuration and go disconnected. An address that is not an IP
    // address is refused with an error line.
    void setDeviceIP(QString ip, bool manual, std::chrono::milliseconds delay);

signals:
    // An account creation ended (done, failed or cancelled); the next one may start.
    void accountCreationEnded();
    // A renewal of the session ended (signed in again, refused or failed).
    void sessionRenewalEnded();

public:
    // Reactions to the event channel.
    void handleDeviceAlert(const DeviceAlert& alert);
    void updateCloudStatus(const OrbelCloudStatus& status);

    void handleSocketUpdate(const SocketUpdate& update);
    void handleSystemNetworkingUpdate(const SystemNetworkingUpdate& update);
    void handleUSBUpdate(USBUpdate update);

    // The serial number of the current configuration, or "Unknown Device".
    QString credentialIdentifier() const;

private:
    void registerListeners();
    void startDiscovery();
    void clearDeviceData();
    void setConfiguration(std::optional<OrbelConfiguration> configuration);
    void setCloudConnected(bool connected);
    void handleSocketConnected();
    QCoro::Task<> initializeAttempt(int attempt, bool isRetry, quint64 generation);
    QCoro::Task<> restoreSession(quint64 generation);
    // The steps of one account creation (number `signIn`); throws NetworkingError `cancelled`,
    // after undoing them, once it is cancelled.
    QCoro::Task<> runAccountCreation(quint64 signIn, QString tokenID, QString token,
                                     std::optional<QString> nickname, QString computerName,
                                     QString operatingSystem);
    // Signs in with the device user created for the Orbel and not yet signed in, when there is one
    // and the Orbel still takes it; false when there is none (any more). Sets `keptUnder` to the
    // identifier of the credential it kept.
    QCoro::Task<bool> signInWithPendingUser(QString identifier, quint64 signIn,
                                            std::optional<QString>* keptUnder);
    // signIn() for the account creation `signIn`: returns the identifier the credential is kept
    // under; once that one is cancelled, keeps nothing (more) and throws.
    QCoro::Task<QString> signInForAccount(QString id, QString password, std::optional<quint64> signIn);
    // Throws NetworkingError `cancelled` after undoing what the cancelled account creation left:
    // the session, the credential kept under `keptUnder`, and an initialisation stopped half-way.
    QCoro::Task<> withdrawSignIn(std::optional<QString> keptUnder);
    bool isSignInCurrent(quint64 signIn) const { return signIn == signInGeneration_; }
    // The credential kept under the identifier; none when nothing (readable) is kept, or when it
    // is withdrawn (then it is removed again). Throws when the keyring could not answer (locked,
    // no Secret Service, another failure): what it keeps is unknown.
    QCoro::Task<std::optional<Credential>> storedCredential(QString identifier);
    // Keeps the credential under the identifier (no longer withdrawn); throws the keyring's error.
    QCoro::Task<> keepCredential(QString identifier, QString user, QString password);
    // Removes the credential kept under the identifier; never throws. Until the keyring confirms
    // the removal the credential is withdrawn: false (and an error line) when it did not.
    QCoro::Task<bool> forgetCredential(QString identifier);
    QCoro::Task<> checkStillReachable();
    QCoro::Task<> changeGateway(QString ip, bool manual, std::chrono::milliseconds delay);

    // --- the session ---
    // Opens a session with the device user (createSession); a new session from then on.
    QCoro::Task<> openSession(QString id, QString password);
    // How signing in with the credential kept for the Orbel ended.
    struct KeptSignIn {
        enum class Outcome {
            signedIn,          // the Orbel confirmed the session: `user`
            noCredential,      // nothing is kept to sign in with
            keyringUnanswered, // the keyring could not say what it keeps: `failure`
            notSignedIn,       // the Orbel did not open a session: `failure`
            notConfirmed,      // it opened one, but the session check failed: `failure`
            abandoned,         // no longer wanted (or the manager went) part-way
        };
        Outcome outcome;
        std::optional<User> user;
        std::exception_ptr failure;
    };
    // Signs in with the credential kept under the current identifier (else the one kept under
    // "Unknown Device", moved under the identifier once it works), keeps it again and asks the
    // Orbel to confirm the session. Stops, abandoned, once `stillWanted` is false after a step.
    QCoro::Task<KeptSignIn> signInWithKeptCredential(std::function<bool()> stillWanted);
    // The user of the current session as the Orbel answers (no renewal): a NetworkingError but
    // `unknown` is thrown, every other failure is no user.
    QCoro::Task<std::optional<User>> lookUpSessionUser();

    // --- a refused session ---
    // What a refusal of the kept credential itself leads to: the sign-out of the sign-out rule,
    // or (for the sign-out's own lookup and the log upload) the request's refusal reported.
    enum class WhenCredentialRefused { signOut, report };
    // Sends the request and answers a refused session (`unauthorized`): the session is renewed
    // with the kept credential, once for every request refused together, and the request sent
    // once more (a second refusal is thrown). None when the Orbel refused the kept credential too
    // and the user was signed out. Every other failure, and that of a renewal that failed by a
    // passing fault (the credential stays), is thrown.
    template <typename T>
    QCoro::Task<std::optional<T>>
    resultOrSignOut(std::function<QCoro::Task<T>()> send,
                    WhenCredentialRefused rule = WhenCredentialRefused::signOut);
    // The same for a request without a value: false when the user was signed out.
    QCoro::Task<bool> succeedsOrSignsOut(std::function<QCoro::Task<void>()> send);
    // After `failure` of a request sent with session `sentWith`: true to send it again, false
    // when the user was signed out; otherwise throws (`failure`, or the renewal's fault).
    QCoro::Task<bool> answerFailure(std::exception_ptr failure, quint64 sentWith, WhenCredentialRefused rule);
    struct SessionRenewal;
    // The renewal of session `sentWith`: joins the one running or done for it, or starts one;
    // returns it once it has ended.
    QCoro::Task<std::shared_ptr<SessionRenewal>> renewalOf(quint64 sentWith);
    QCoro::Task<> runSessionRenewal(std::shared_ptr<SessionRenewal> renewal);

    void settleAfterReset(const ResetTimeout& reply);
    bool isCurrent(quint64 generation) const { return generation == initializationGeneration_; }

    std::shared_ptr<IAPIClient> apiClient_;
    std::shared_ptr<ISocketManager> socketManager_;
    std::shared_ptr<IKeychainManager> keychainManager_;
    std::unique_ptr<IUSBManager> usbManager_;
    SystemNetworkingManager* systemNetworkingManager_;
    DeviceManagerTimings timings_;

    ListenerList<DeviceUpdate> listeners_;
    DeviceState deviceState_ = DeviceState::disconnected;
    std::optional<OrbelConfiguration> configuration_;
    QList<User> computers_;
    std::optional<User> currentComputer_;
    SoftwareUpdateState softwareUpdateState_ = SoftwareUpdateState::none;

    // A device user the Orbel issued whose sign-in did not complete (the keyring did not keep it,
    // the session was not confirmed): the next account creation for that Orbel signs in with it
    // instead of creating another. In memory only.
    struct PendingUser {
        QString identifier;
        Credential credential;
    };
    std::optional<PendingUser> pendingUser_;

    // Raised by every first initialisation attempt and by every change to disconnected; an
    // initialisation whose generation is no longer current stops without assigning anything.
    quint64 initializationGeneration_ = 0;
    // Raised by every account creation and by cancelSignIn(); an account creation whose number is
    // no longer current undoes its steps and ends.
    quint64 signInGeneration_ = 0;
    // The generation of the initialisation the running account creation started (0: none), which
    // cancelSignIn() stops as a newer initialisation would.
    quint64 accountInitialization_ = 0;
    // One account creation runs at a time: a cancelled one still ends the step it waits for, and
    // the device user that step may bring is the next one's.
    bool accountCreationRunning_ = false;

    // Raised by every session the manager opens: a request refused with an older session was sent
    // before it, and needs no renewal of its own.
    quint64 sessionGeneration_ = 0;
    // The last renewal of a refused session, running or ended.
    std::shared_ptr<SessionRenewal> sessionRenewal_;
};
