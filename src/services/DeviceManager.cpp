/*
 * Turns updates from the socket, network discovery and USB into one device state and publishes it
 * to listeners. The constructor registers the callbacks and queues the first discovery. A found
 * interface or a connected socket then starts an initialisation, which fetches the configuration
 * and afterwards restores the user's session. These steps are coroutines that share the manager's
 * fields, so after a wait they check that the manager still exists and, during initialisation,
 * that their generation number is still current before assigning anything. Gateway changes and
 * lost interfaces take their own coroutines, which end in a new initialisation or in the
 * disconnected state.
 */
#include "DeviceManager.h"

#include "CertificateMismatchError.h"
#include "DebugManager.h"
#include "DeviceAlert.h"
#include "IAPIClient.h"
#include "IKeychainManager.h"
#include "ISocketManager.h"
#include "NetworkingError.h"
#include "OrbelTrust.h"
#include "SignInRefusal.h"
#include "SystemNetworkingManager.h"
#include "USBManager.h"
#include "UserSettingsManager.h"

#include <QHostAddress>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotimer.h>

namespace {

// An IP address, or an IPv4 address with a port ("127.0.0.2:8443"): what the settings may take as
// the Orbel's router address. Nothing that could add a path, a user or a host name to the URLs.
bool isDeviceAddress(const QString& text) {
    // A bare address, IPv4 or IPv6, is accepted here; text with a port does not parse as a
    // QHostAddress and goes on to the URL check.
    if (!QHostAddress(text).isNull()) {
        return true;
    }
    const QUrl url(QStringLiteral("https://") + text, QUrl::StrictMode);
    return url.isValid() && url.port() > 0 && url.path().isEmpty() && url.userInfo().isEmpty() &&
           !url.hasQuery() && !url.hasFragment() && !QHostAddress(url.host()).isNull() &&
           url.authority() == text;
}

// A changed certificate stays changed until the user trusts it.
bool isCertificateMismatch(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined, so "no error" has to be answered first.
    // Callers rely on this: they pass the pointer whether or not their request failed.
    if (!error) {
        return false;
    }
    try {
        // An exception_ptr does not reveal its type; throwing it again and catching it by type is
        // the way to inspect it.
        std::rethrow_exception(error);
    } catch (const CertificateMismatchError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

DeviceManager::DeviceManager(std::shared_ptr<IAPIClient> apiClient,
                             std::shared_ptr<ISocketManager> socketManager,
                             std::shared_ptr<IKeychainManager> keychainManager,
                             SystemNetworkingManager* systemNetworkingManager,
                             std::unique_ptr<IUSBManager> usbManager, DeviceManagerTimings timings,
                             QObject* parent)
    : QObject(parent)
    , apiClient_(std::move(apiClient))
    , socketManager_(std::move(socketManager))
    , keychainManager_(std::move(keychainManager))
    , usbManager_(std::move(usbManager))
    , systemNetworkingManager_(systemNetworkingManager)
    , timings_(timings) {
    if (!usbManager_) {
        usbManager_ = std::make_unique<USBManager>();
    }
    // An Orbel attached already is reported here, before our record is in the list: it does not
    // make the state detected; discovery finds it.
    usbManager_->startMonitoring();
    registerListeners();
    startDiscovery();
}

DeviceManager::~DeviceManager() {
    // The socket and networking managers can live on after this object, so its callbacks are taken
    // out of their lists. The body runs before the members are destroyed, so both pointers are
    // still usable here.
    socketManager_->listeners().remove(listenerId());
    systemNetworkingManager_->listeners.remove(listenerId());
}

void DeviceManager::registerListeners() {
    // The callbacks hold a QPointer instead of a bare `this`, so one that is called after the
    // manager is gone does nothing.
    const QPointer<DeviceManager> self(this);
    socketManager_->listeners().add(listenerId(), [self](const SocketUpdate& update) {
        if (self) {
            self->handleSocketUpdate(update);
        }
    });
    systemNetworkingManager_->listeners.add(listenerId(), [self](const SystemNetworkingUpdate& update) {
        if (self) {
            self->handleSystemNetworkingUpdate(update);
        }
    });
    usbManager_->listeners.add(listenerId(), [self](const USBUpdate& update) {
        if (self) {
            self->handleUSBUpdate(update);
        }
    });
}

void DeviceManager::startDiscovery() {
    // Runs from the event loop, not inside the constructor, so whoever creates the manager can add
    // listeners before the first disconnected update is published. With `this` as context, the
    // call is dropped if the manager is destroyed first.
    QTimer::singleShot(0, this, [this] {
        setDeviceState(DeviceState::disconnected);
        systemNetworkingManager_->restartDiscovery();
    });
}

// --- fields and their observers ---

void DeviceManager::setDeviceState(const DeviceState& state) {
    // There is no check for an unchanged state: setting the same one again publishes again. For
    // disconnected, the data is cleared before the state is announced, so listeners to the state
    // update find no configuration or user. The updates published by the clearing itself arrive
    // earlier, when deviceState() already returns disconnected.
    const DeviceState old = deviceState_;
    deviceState_ = state;
    Log::info(QStringLiteral("Setting device state from: ") + old.description() + QStringLiteral(" to: ") +
              state.description());
    if (state == DeviceState::disconnected) {
        // Whatever initialisation is running belongs to an Orbel that is gone.
        ++initializationGeneration_;
        clearDeviceData();
    }
    listeners_.publish(DeviceUpdate::deviceState(state, old));
}

void DeviceManager::setSoftwareUpdateState(SoftwareUpdateState state) {
    softwareUpdateState_ = state;
    listeners_.publish(DeviceUpdate::softwareUpdate(state));
}

void DeviceManager::setConfiguration(std::optional<OrbelConfiguration> configuration) {
    configuration_ = std::move(configuration);
    listeners_.publish(DeviceUpdate::orbelConfiguration(configuration_));
}

void DeviceManager::clearDeviceData() {
    // The computer list and the current user are emptied without an update of their own; the two
    // setters below then publish one update each, by which time both are already empty.
    computers_.clear();
    currentComputer_.reset();
    setConfiguration(std::nullopt);
    setSoftwareUpdateState(SoftwareUpdateState::none);
}

QString DeviceManager::credentialIdentifier() const {
    // The result follows configuration_, so it changes to the fallback as soon as the device data
    // is cleared. Code that needs one identifier across a wait has to keep a copy.
    return configuration_ ? configuration_->info.serialNumber : unknownDeviceIdentifier;
}

void DeviceManager::rediscoverDevice() {
    systemNetworkingManager_->restartDiscovery();
}

bool DeviceManager::trustPresentedCertificate(QString fingerprint) {
    const std::optional<CertificateMismatchError> mismatch = deviceState_.certificateMismatch();
    // The fingerprint the caller passes has to match the one in the current error state, so an
    // answer to an earlier mismatch is refused. What gets pinned is the presented fingerprint held
    // in the state, not the caller's text.
    if (!mismatch || OrbelTrust::decide(fingerprint, {mismatch->presentedFingerprint()}) !=
                         OrbelTrust::Decision::trusted) {
        Log::error(QStringLiteral("Not trusting a certificate that the Orbel did not present"));
        return false;
    }
    if (!OrbelTrust::replacePin(mismatch->presentedFingerprint())) {
        return false;
    }
    // As discovery would for the interface it found: a search that finds the same interface
    // again announces nothing.
    initializeOrbel(1, false);
    socketManager_->connect();
    return true;
}

// --- updates of the other services ---

void DeviceManager::handleSocketUpdate(const SocketUpdate& update) {
    switch (update.kind()) {
    case SocketUpdate::Kind::alert:
        handleDeviceAlert(*update.alert());
        break;
    case SocketUpdate::Kind::networkConfiguration: {
        const SocketNetworkConfiguration& change = *update.networkConfiguration();
        // An update that leaves the gateway as it was is ignored. Only an explicit dhcp value of
        // false counts as manual; true or an absent value leads to a DHCP renewal.
        if (change.currentGateway != change.newGateway) {
            const bool manual = change.dhcp.has_value() && !*change.dhcp;
            setDeviceIP(change.newGateway, manual, timings_.gatewayChangeDelay);
        }
        break;
    }
    case SocketUpdate::Kind::cloudStatus:
        updateCloudStatus(*update.cloudStatus());
        break;
    case SocketUpdate::Kind::connected:
        handleSocketConnected();
        break;
    default:
        break;
    }
}

void DeviceManager::handleSocketConnected() {
    // The state decides whether a connecting socket needs an initialisation, because discovery
    // starts one and connects the socket as well; starting another here would replace the one
    // under way.
    if (deviceState_.skipsInitializationOnConnect()) {
        return;
    }
    Log::info(QStringLiteral("Initializing from socket...") + deviceState_.description());
    initializeOrbel(1, false);
}

void DeviceManager::handleSystemNetworkingUpdate(const SystemNetworkingUpdate& update) {
    if (update.kind() != SystemNetworkingUpdate::Kind::orbelInterfaceUpdate) {
        return;
    }
    if (!update.interface()) {
        // A missing interface does not change the state at once. The Orbel is asked first, and the
        // state stays as it is until that request has failed.
        disconnect();
        return;
    }
    // Stored first because a later gateway change updates this record and takes the service name
    // for the DHCP renewal from it.
    UserSettingsManager::shared().setDeviceInterface(update.interface());
    initializeOrbel(1, false);
    socketManager_->connect();
}

void DeviceManager::handleUSBUpdate(USBUpdate update) {
    switch (update) {
    case USBUpdate::deviceConnected:
        // Only a disconnected manager moves to detected; in another state the USB report must not
        // set back an initialisation or a settled connection.
        if (deviceState_ == DeviceState::disconnected) {
            setDeviceState(DeviceState::detected);
        }
        break;
    case USBUpdate::deviceDisconnected:
        // Applies from whatever state the manager is in. The change also raises the generation, so
        // an initialisation that is waiting on a request stops when it resumes.
        setDeviceState(DeviceState::disconnected);
        socketManager_->close({});
        break;
    }
}

// --- initialisation ---

QCoro::Task<> DeviceManager::initializeOrbel(int attempt, bool isRetry) {
    // A first attempt replaces whatever initialisation is running; a retry continues the current one.
    const quint64 generation = isRetry ? initializationGeneration_ : ++initializationGeneration_;
    co_await initializeAttempt(attempt, isRetry, generation);
}

QCoro::Task<> DeviceManager::initializeAttempt(int attempt, bool isRetry, quint64 generation) {
    const QPointer<DeviceManager> self(this);
    // Later rounds count as retries: they keep the generation and skip the serial number
    // comparison, so the state and data are not reset again between attempts.
    for (;; ++attempt, isRetry = true) {
        Log::info(QStringLiteral("Initializing Device..."));

        std::optional<QString> probedSerial;
        std::exception_ptr probeFailure;
        try {
            const OrbelInfo info = co_await apiClient_->getOrbelInfo();
            probedSerial = info.serialNumber;
        } catch (const std::exception&) {
            // The probe only tells whether this is another Orbel; its failure is not reported,
            // unless the Orbel's certificate changed: retrying would only delay telling the user.
            probeFailure = std::current_exception();
        }
        // `self` must be tested first: isCurrent() reads a member, which is gone if the manager
        // was destroyed during the request.
        if (!self || !isCurrent(generation)) {
            co_return;
        }
        if (isCertificateMismatch(probeFailure)) {
            setDeviceState(DeviceState::makeError(probeFailure));
            co_return;
        }

        if (!isRetry) {
            const std::optional<QString> storedSerial =
                configuration_ ? std::optional<QString>(configuration_->info.serialNumber) : std::nullopt;
            // With "A" stored and "B" probed, the state becomes initializing and the old data is
            // dropped. With "A" probed again, state and data stay visible while they are
            // refreshed. A failed probe gives no serial, which differs from a stored "A" but
            // equals "nothing stored".
            if (probedSerial != storedSerial && deviceState_ != DeviceState::initializing) {
                setDeviceState(DeviceState::initializing);
                clearDeviceData();
            }
        }
        // Reached when the probe failed while disconnected with no configuration: nothing differed
        // above, so the state was not changed. The attempt ends quietly, without an error state or
        // retries.
        if (deviceState_ == DeviceState::disconnected) {
            co_return;
        }

        std::optional<OrbelConfiguration> fetched;
        std::exception_ptr failure;
        try {
            fetched = co_await fetchConfiguration();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !isCurrent(generation)) {
            co_return;
        }
        if (fetched) {
            // Must come before the session is restored, because credentialIdentifier() reads the
            // serial number from this configuration.
            setConfiguration(std::move(fetched));
            co_await restoreSession(generation);
            co_return;
        }

        // With configurationAttempts at 3, failed attempts 1 and 2 wait and try again, and the
        // third sets the error state. A changed certificate ends the loop on whichever attempt it
        // appears.
        if (attempt >= timings_.configurationAttempts || isCertificateMismatch(failure)) {
            setDeviceState(DeviceState::makeError(failure));
            co_return;
        }
        co_await QCoro::sleepFor(timings_.configurationRetryInterval);
        if (!self || !isCurrent(generation)) {
            co_return;
        }
    }
}

QCoro::Task<> DeviceManager::restoreSession(quint64 generation) {
    const QPointer<DeviceManager> self(this);
    std::optional<User> user;
    try {
        // An existing session is tried first; the kept credential is used only when this yields no
        // user.
        user = co_await lookUpSessionUser();
    } catch (const std::exception&) {
        // No session to restore; the stored credentials may open one.
    }
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    if (user) {
        // Assigned before the state is set, so listeners told of connectedAuthenticated can
        // already read the user.
        currentComputer_ = std::move(user);
        setDeviceState(DeviceState::connectedAuthenticated);
        co_return;
    }

    // Lets the sign-in ask between its steps whether this initialisation is still the current one,
    // so it can stop part-way once replaced.
    std::function<bool()> current = [this, generation] { return isCurrent(generation); };
    KeptSignIn signIn = co_await signInWithKeptCredential(std::move(current));
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    switch (signIn.outcome) {
    case KeptSignIn::Outcome::signedIn:
        currentComputer_ = std::move(signIn.user);
        setDeviceState(DeviceState::connectedAuthenticated);
        break;
    case KeptSignIn::Outcome::notSignedIn:
        Log::warning(QStringLiteral("Signing in with the stored credentials failed: ") +
                     displayMessage(signIn.failure));
        setDeviceState(DeviceState::connectedNotAuthenticated);
        break;
    case KeptSignIn::Outcome::notConfirmed:
        Log::error(QStringLiteral("The Orbel did not confirm the session after signing in: ") +
                   displayMessage(signIn.failure));
        // A session refused as unauthorized leaves the user signed out; another failure says
        // nothing about the credential and is shown as an error instead.
        setDeviceState(isUnauthorized(signIn.failure) ? DeviceState(DeviceState::connectedNotAuthenticated)
                                                      : DeviceState::makeError(signIn.failure));
        break;
    case KeptSignIn::Outcome::keyringUnanswered:
        // Not signed out: the credential stays where it is kept, and the error's Try Again (or the
        // event channel connecting again) reads it once more.
        setDeviceState(DeviceState::makeError(signIn.failure));
        break;
    case KeptSignIn::Outcome::noCredential:
    case KeptSignIn::Outcome::abandoned:
        setDeviceState(DeviceState::connectedNotAuthenticated);
        break;
    }
}

QCoro::Task<OrbelConfiguration> DeviceManager::fetchConfiguration() {
    // Copies of the client: the manager may go away while a request runs.
    const std::shared_ptr<IAPIClient> api = apiClient_;
    // Only this request is essential, and its exception goes to the caller. If the features fail,
    // the defaults stand; if the cloud status fails, the link counts as not connected.
    OrbelInfo info = co_await api->getOrbelInfo();
    OrbelFeatures features = OrbelFeatures::defaults();
    try {
        features = co_await api->getFeatures();
    } catch (const std::exception&) {
    }
    bool cloudConnected = false;
    try {
        cloudConnected = (co_await api->getCloudStatus()).connected;
    } catch (const std::exception&) {
    }
    co_return OrbelConfiguration{cloudConnected, std::move(info), features};
}

// --- losing the Orbel and gateway changes ---

void DeviceManager::disconnect() {
    Log::warning(QStringLiteral("Attempting disconnect..."));
    // The returned task is not awaited: this method returns while the check is still waiting for
    // its reply.
    checkStillReachable();
}

QCoro::Task<> DeviceManager::checkStillReachable() {
    const QPointer<DeviceManager> self(this);
    bool unreachable = false;
    try {
        // The reply itself is not used; only the kind of failure matters. The NetworkingError
        // handler has to stay ahead of the general one, which would otherwise take its exceptions
        // and leave the Orbel counted as reachable.
        co_await apiClient_->getOrbelInfo();
    } catch (const NetworkingError&) {
        unreachable = true;
    } catch (const std::exception&) {
        // The Orbel answered, if only with an error status: it is still there.
    }
    if (self && unreachable) {
        Log::warning(QStringLiteral("Disconnecting..."));
        setDeviceState(DeviceState::disconnected);
    }
}

void DeviceManager::setDeviceIP(QString ip, bool manual, std::chrono::milliseconds delay) {
    Log::info(QStringLiteral("Updating IP, Manual ") +
              (manual ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", IP: ") + ip);
    // Checked before anything is stored, so a refused address leaves the settings and the
    // connection untouched.
    if (!isDeviceAddress(ip)) {
        Log::error(QStringLiteral("Ignoring the Orbel's new gateway: not an IP address"));
        return;
    }
    // A negative delay is raised to zero: -5 ms becomes 0 ms.
    changeGateway(std::move(ip), manual, std::max(delay, std::chrono::milliseconds::zero()));
}

QCoro::Task<> DeviceManager::changeGateway(QString ip, bool manual, std::chrono::milliseconds delay) {
    const QPointer<DeviceManager> self(this);
    UserSettingsManager& settings = UserSettingsManager::shared();
    // The new address is stored before the wait, so the settings hold it even if the manager goes
    // away during the delay. Without a stored interface there is nothing to update, and the change
    // still proceeds.
    if (std::optional<NetworkInterface> stored = settings.deviceInterface()) {
        stored->routerIp = ip;
        settings.setDeviceInterface(stored);
    }
    co_await QCoro::sleepFor(delay);
    if (!self) {
        co_return;
    }
    if (manual) {
        // Published before the disconnected state, so listeners learn the address to configure
        // before the device data is cleared.
        listeners_.publish(DeviceUpdate::manualConfigurationRequired(ip));
        setDeviceState(DeviceState::disconnected);
        socketManager_->close({});
        co_return;
    }
    std::optional<QString> serviceName;
    // Read again because the stored interface may have been replaced during the delay. If none is
    // stored, the renewal is asked for without a service name.
    if (const std::optional<NetworkInterface> stored = settings.deviceInterface()) {
        serviceName = stored->interfaceName;
    }
    co_await systemNetworkingManager_->renewDHCP(serviceName);
    if (!self) {
        co_return;
    }
    // Awaited here, unlike after discovery: the socket connects only once the initialisation, with
    // its retries and session restore, has ended, whether it succeeded or not.
    co_await initializeOrbel(1, false);
    if (self) {
        socketManager_->connect();
    }
}

// --- event-channel reactions ---

void DeviceManager::handleDeviceAlert(const DeviceAlert& alert) {
    switch (alert.kind()) {
    case DeviceAlert::Kind::rebooting:
        // Unlike disconnected, this state keeps the configuration and the current user, and does
        // not stop a running initialisation.
        setDeviceState(DeviceState::rebooting);
        break;
    case DeviceAlert::Kind::softwareUpdateDownloading:
        setSoftwareUpdateState(SoftwareUpdateState::downloading);
        break;
    case DeviceAlert::Kind::softwareUpdateInstalling:
        setSoftwareUpdateState(SoftwareUpdateState::installing);
        break;
    case DeviceAlert::Kind::softwareUpdateFailed:
        setSoftwareUpdateState(SoftwareUpdateState::failed);
        break;
    case DeviceAlert::Kind::cloudConnected:
        setCloudConnected(true);
        break;
    case DeviceAlert::Kind::cloudDisconnected:
        setCloudConnected(false);
        break;
    default:
        break;
    }
}

void DeviceManager::updateCloudStatus(const OrbelCloudStatus& status) {
    setCloudConnected(status.connected);
}

void DeviceManager::setCloudConnected(bool connected) {
    // An in-place change publishes the configuration, and the change is announced once more.
    if (configuration_) {
        // Without a configuration the flag is not remembered, and the updates below carry an empty
        // configuration; the next fetchConfiguration() asks the Orbel for the link's status
        // itself.
        configuration_->isCloudConnected = connected;
    }
    listeners_.publish(DeviceUpdate::orbelConfiguration(configuration_));
    listeners_.publish(DeviceUpdate::orbelConfiguration(configuration_));
}
