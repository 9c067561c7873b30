/*
 * Keeps the program's picture of the Orbel's uplink and carries out the scans, joins and leaves
 * that change it. Events from the socket channel and answers to requests meet in the same setters,
 * which store a value before publishing it. The operations are coroutines that can outlive the
 * manager, so they check a QPointer after an await before touching a member again. While a join is
 * `connecting`, pushed connection messages are dropped, so a path that sets this state must also
 * leave it. The network list is derived data, rebuilt from the event loop.
 */
#include "NetworkManager.h"

#include "DebugManager.h"
#include "GraphemeCount.h"
#include "NamelessSsid.h"
#include "NetworkList.h"
#include "NetworkManagerError.h"
#include "NetworkStateDescription.h"
#include "NetworkingError.h"
#include "SessionRenewingSend.h"
#include "YorvError.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace {
// Compared with a count of graphemes, not of QChars: a letter followed by a combining accent
// counts once.
constexpr qsizetype minimumPasswordLength = 8;

bool hasUplink(const Connection& connection) {
    return connection.wifi || connection.ethernet;
}

// Runs an operation (already started) to its end; its failure is logged and dropped.
template <typename T> QCoro::Task<> droppingFailure(QCoro::Task<T> operation, QString failureText) {
    try {
        // A failure of the operation surfaces here, where it is awaited, even if it happened as
        // soon as the operation was started.
        co_await operation;
    } catch (const std::exception& error) {
        Log::warning(failureText + displayMessage(error));
    }
}

// The saved networks as the Orbel holds them just before a join saves its network: whether the
// join created its entry is decided from these, never from knownNetworks, which may be stale
// (after reset(), a failed reload, or a network saved by another client). None when they cannot
// be read: the join then never forgets its entry.
QCoro::Task<std::optional<QList<WifiNetwork>>>
savedNetworksBeforeJoin(QCoro::Task<QList<WifiNetwork>> reading) {
    try {
        co_return co_await reading;
    } catch (const std::exception& error) {
        Log::warning(QStringLiteral("Reading the saved networks before joining failed; a failed join will "
                                    "keep the network saved: ") +
                     displayMessage(error));
    }
    co_return std::nullopt;
}

// Whether the entry a join saved is new: it was not among the saved networks before the join.
bool createdByJoin(const WifiNetwork& saved, const std::optional<QList<WifiNetwork>>& savedBefore) {
    // With ids 3 and 5 saved before, a returned id 7 is new, while a returned 5 is an entry that
    // was there already. An unread list gives false, so the entry is kept.
    return saved.id && savedBefore &&
           std::none_of(savedBefore->cbegin(), savedBefore->cend(),
                        [&saved](const WifiNetwork& network) { return network.id == saved.id; });
}

std::invalid_argument unsavedNetwork(const char* operation) {
    return std::invalid_argument(std::string(operation) + ": the network has no saved id");
}

// A network is saved and joined by its name: a nameless one (a hidden network's beacon) never is.
std::invalid_argument namelessNetwork(const char* operation) {
    return std::invalid_argument(std::string(operation) + ": the network has no name");
}
} // namespace

// The session renewal may be null and is not owned, so it has to outlive the requests sent through
// it. The session start is read from timings_, not from the parameter that was moved away, so
// timings_ must be declared before sessionStartDate_ in the class.
NetworkManager::NetworkManager(std::shared_ptr<IAPIClient> apiClient,
                               std::shared_ptr<ISocketManager> socketManager, NetworkManagerTimings timings,
                               ISessionRenewal* sessionRenewal)
    : apiClient_(std::move(apiClient))
    , socketManager_(std::move(socketManager))
    , timings_(std::move(timings))
    , sessionRenewal_(sessionRenewal)
    , sessionStartDate_(timings_.now()) {
    QPointer<NetworkManager> self(this);
    socketManager_->listeners().add(*this, [self](const SocketUpdate& update) {
        if (self) {
            self->handleSocketUpdate(update);
        }
    });
}

// The reset comes first, while the members still exist: it publishes the emptied state, so
// observers can be called during destruction.
NetworkManager::~NetworkManager() {
    reset();
    socketManager_->listeners().remove(*this);
}

// MARK: - Requests with a session

template <typename T> QCoro::Task<T> NetworkManager::renewingSession(std::function<QCoro::Task<T>()> send) {
    // A request without a result could not show whether it was completed or the user was signed
    // out. It is therefore wrapped into one that yields a bool and sent through the other branch,
    // where an empty optional means signed out.
    if constexpr (std::is_void_v<T>) {
        // Formed outside the co_await expression, as every request below: g++ 12 destroys some
        // temporaries of a co_await expression twice.
        std::function<QCoro::Task<bool>()> sendAndTell = [send] { return succeeded(send); };
        co_await renewingSession(std::move(sendAndTell));
    } else {
        ISessionRenewal* renewal = sessionRenewal_;
        // Without a renewal the request is sent once, and a refused session reaches the caller
        // like any other failure.
        if (!renewal) {
            co_return co_await send();
        }
        std::function<QCoro::Task<bool>(std::exception_ptr, quint64)> answer =
            [renewal](std::exception_ptr failure, quint64 sentWith) {
                return renewal->answerRefusedSession(std::move(failure), sentWith);
            };
        // The session number is read before the request is sent, so a refusal is reported for the
        // session that the request really went with, even if another one has been opened
        // meanwhile.
        QCoro::Task<std::optional<T>> sending =
            sendRenewingSession<T>(this, renewal->currentSession(), std::move(send), std::move(answer));
        std::optional<T> value = co_await std::move(sending);
        if (!value) {
            throw NetworkingError::unauthorized(); // signed out: the request stays refused
        }
        co_return std::move(*value);
    }
}

QCoro::Task<QList<WifiNetwork>> NetworkManager::readSavedNetworks() {
    // The request holds its own share of the API client, which keeps the client alive for a second
    // send even if the manager is destroyed. This function is not a coroutine: the read starts at
    // the call, and the caller gets the running task.
    const std::shared_ptr<IAPIClient> api = apiClient_;
    std::function<QCoro::Task<QList<WifiNetwork>>()> request = [api] { return api->getAllSavedNetworks(); };
    return renewingSession(std::move(request));
}

// MARK: - Observed assignments

void NetworkManager::setNetworkState(NetworkState state, NetworkUpdate::Cause cause) {
    const NetworkState old = std::exchange(networkState_, std::move(state));
    // The portal mode is cleared before the state is published, so an observer of the new state no
    // longer reads a portal from the old uplink. An observer of the portal update already reads
    // the new state.
    if (networkState_.kind() != NetworkState::Kind::connected) {
        setCaptivePortalMode(CaptivePortalMode::inactive);
    }
    DebugManager::shared().write(LogLevel::info,
                                 QStringLiteral("Setting network state from: ") + describeNetworkState(old) +
                                     QStringLiteral(" \n--to--\n") + describeNetworkState(networkState_),
                                 __FILE__, __LINE__, "networkState");
    listeners_.publish(NetworkUpdate::networkState(networkState_, old, cause));
}

void NetworkManager::setCaptivePortalMode(CaptivePortalMode mode) {
    // The exchange stores the new mode and returns the old one, so setting the same mode again
    // publishes nothing.
    if (std::exchange(captivePortalMode_, mode) != mode) {
        listeners_.publish(NetworkUpdate::captivePortalMode(mode));
    }
}

void NetworkManager::setScanning(bool scanning) {
    // Published even when the flag does not change, unlike the portal mode.
    isScanningForNetworks_ = scanning;
    listeners_.publish(NetworkUpdate::isScanning(scanning));
}

void NetworkManager::setAvailableAccessPoints(QList<AccessPoint> accessPoints) {
    // Nothing is published here; observers hear of a scan through the network list that the queued
    // rebuild produces.
    availableAccessPoints_ = std::move(accessPoints);
    scheduleNetworkListRebuild();
}

void NetworkManager::setAvailableNetworks(QList<WifiNetwork> networks) {
    availableNetworks_ = std::move(networks);
    listeners_.publish(NetworkUpdate::networkList(availableNetworks_));
}

void NetworkManager::setCurrentConnection(Connection connection, NetworkUpdate::Cause cause) {
    // The previous connection is kept only to see whether forwarding changed. For a Wi-Fi uplink
    // with a detected portal, observers get `connected`, then the active portal mode if it was not
    // active before, then a forwarding change if there is one, and the network list later from the
    // event loop.
    const Connection previous = std::exchange(currentConnection_, std::move(connection));
    if (!hasUplink(currentConnection_)) {
        setNetworkState(NetworkState::disconnected(), cause);
    } else {
        setNetworkState(NetworkState::connected(currentConnection_), cause);
        setCaptivePortalMode(currentConnection_.captivePortalDetected ? CaptivePortalMode::active
                                                                      : CaptivePortalMode::inactive);
    }
    if (currentConnection_.forwarding != previous.forwarding) {
        listeners_.publish(NetworkUpdate::forwardingUpdated(currentConnection_.forwarding));
    }
    scheduleNetworkListRebuild();
}

// MARK: - Event channel

void NetworkManager::handleSocketUpdate(const SocketUpdate& update) {
    switch (update.kind()) {
    case SocketUpdate::Kind::alert:
        handleDeviceAlert(*update.alert());
        break;
    case SocketUpdate::Kind::connection:
        applyConnectionMessage(*update.connection());
        break;
    case SocketUpdate::Kind::scanResults:
        // The access points are stored before the flag drops, but the rebuilt list is published
        // only after this call, so observers see the scan end first.
        setAvailableAccessPoints(*update.scanResults());
        setScanning(false);
        break;
    case SocketUpdate::Kind::captivePortalMode:
        setCaptivePortalMode(update.captivePortalMode()->active ? CaptivePortalMode::active
                                                                : CaptivePortalMode::inactive);
        break;
    case SocketUpdate::Kind::networkConfiguration:
    case SocketUpdate::Kind::cloudStatus:
    case SocketUpdate::Kind::connected:
    case SocketUpdate::Kind::disconnected:
    case SocketUpdate::Kind::socketError:
        break;
    }
}

void NetworkManager::applyConnectionMessage(const Connection& connection) {
    // Only pushed messages are filtered by state. An answer to a request goes straight to
    // setCurrentConnection, and that is how a join or a leave gets out of its waiting state.
    switch (networkState_.kind()) {
    case NetworkState::Kind::connecting:
        return; // the join in progress decides the state
    case NetworkState::Kind::disconnecting:
        if (hasUplink(connection)) {
            return; // only the end of every uplink finishes a leave
        }
        break;
    default:
        break;
    }
    setCurrentConnection(connection);
    scheduleNetworkListRebuild();
}

void NetworkManager::handleDeviceAlert(const DeviceAlert& alert) {
    switch (alert.kind()) {
    case DeviceAlert::Kind::countryIPBlocked: {
        const DeviceAlert::CountryIPBlocked& payload = *alert.countryIPBlocked();
        const BlockedIP blocked{payload.countryCode, payload.ipAddress, payload.date};
        // Prepending keeps the newest first as long as alerts arrive in order; fetchBlockedIPs
        // sorts by date again.
        blockedIPs_.prepend(blocked);
        if (blockedIPs_.size() > maxBlockedIPs) {
            blockedIPs_.erase(blockedIPs_.begin() + maxBlockedIPs, blockedIPs_.end()); // the oldest go
        }
        listeners_.publish(NetworkUpdate::ipBlocked(blocked));
        break;
    }
    case DeviceAlert::Kind::networkAdded:
        // The task is not awaited: it runs on by itself, and the wrapper logs a failure that
        // nobody else would see.
        droppingFailure(fetchKnownNetworks(), QStringLiteral("Fetching the saved networks failed: "));
        break;
    case DeviceAlert::Kind::forwardingEnabled:
        removeNetworkWarning(NetworkWarning::noInternet);
        setCaptivePortalMode(CaptivePortalMode::inactive);
        break;
    case DeviceAlert::Kind::captivePortalDetected:
        setCaptivePortalMode(CaptivePortalMode::active);
        break;
    case DeviceAlert::Kind::captivePortalTimedOut:
        setCaptivePortalMode(CaptivePortalMode::inactive);
        break;
    case DeviceAlert::Kind::captivePortalNotSupported:
        setCaptivePortalMode(CaptivePortalMode::unsupported);
        break;
    case DeviceAlert::Kind::scanStarted:
        setScanning(true);
        break;
    case DeviceAlert::Kind::newRoutingScenarioApplied:
        // The policy is fetched again because the alert itself is not used to tell whether access
        // is still permitted.
        droppingFailure(fetchPolicies(), QStringLiteral("Fetching the policies failed: "));
        break;
    default:
        break; // the device manager and the notifications handle the others
    }
}

// MARK: - Warnings

void NetworkManager::addNetworkWarning(NetworkWarning warning) {
    // A warning is held at most once. The update carries no list, so observers read
    // networkWarnings() when it arrives.
    if (networkWarnings_.contains(warning)) {
        return;
    }
    networkWarnings_.append(warning);
    listeners_.publish(NetworkUpdate::networkWarningsUpdated());
}

void NetworkManager::removeNetworkWarning(NetworkWarning warning) {
    // Publishes even when the warning was not held, so observers must accept an update without a
    // difference.
    networkWarnings_.removeAll(warning);
    listeners_.publish(NetworkUpdate::networkWarningsUpdated());
}

// MARK: - Reset and refresh

void NetworkManager::reset() {
    // Moving the start date forward makes fetchBlockedIPs ignore alerts from before this moment,
    // which the Orbel may still return.
    sessionStartDate_ = timings_.now();
    setScanning(false);
    lastScanRequestDate_.reset();
    // This queues a rebuild, as does the emptying of the access points below. Both run after this
    // function has returned and so work on the cleared members.
    setCurrentConnection(Connection::empty(), NetworkUpdate::Cause::reset);
    knownNetworks_.clear();
    setAvailableAccessPoints({});
    // Published at once, so observers do not show the old networks until the queued rebuild runs.
    setAvailableNetworks({});
    networkWarnings_.clear();
    blockedIPs_.clear();
    setCaptivePortalMode(CaptivePortalMode::inactive);
}

QCoro::Task<> NetworkManager::refresh() {
    QPointer<NetworkManager> self(this);
    co_await runRefreshFetches();
    if (self) {
        self->scheduleNetworkListRebuild();
    }
}

QCoro::Task<> NetworkManager::runRefreshFetches() {
    // Each child starts at once and runs until its first suspension; all four then run side by side.
    QCoro::Task<> savedNetworks =
        droppingFailure(loadSavedNetworks(), QStringLiteral("Reloading the saved networks failed: "));
    QCoro::Task<Connection> connection = fetchConnection();
    QCoro::Task<> scan = droppingFailure(scanForNetworks(), QStringLiteral("Scanning for networks failed: "));
    QCoro::Task<> policies =
        droppingFailure(fetchPolicies(), QStringLiteral("Fetching the policies failed: "));
    // The order of the awaits does not matter, since the four are already running: the whole takes
    // as long as the slowest. None of them throws here, because three are wrapped and
    // fetchConnection handles its own failure.
    co_await savedNetworks;
    co_await connection;
    co_await scan;
    co_await policies;
}

QCoro::Task<> NetworkManager::loadSavedNetworks() {
    QPointer<NetworkManager> self(this);
    // A failed read throws before the assignment, so the networks held so far stay. Nothing is
    // published; the callers do what they need afterwards.
    QList<WifiNetwork> saved = co_await readSavedNetworks();
    if (self) {
        self->knownNetworks_ = std::move(saved);
    }
}

QCoro::Task<Connection> NetworkManager::fetchConnection() {
    QPointer<NetworkManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    Connection connection = Connection::empty();
    auto cause = NetworkUpdate::Cause::orbel;
    try {
        std::function<QCoro::Task<Connection>()> request = [api] { return api->getConnection(); };
        connection = co_await renewingSession(std::move(request));
    } catch (const std::exception& error) {
        Log::warning(QStringLiteral("Fetching the connection failed: ") + displayMessage(error));
        // The connection is still the empty one, so a failed read is applied as `disconnected`.
        // The cause lets observers tell it from an Orbel that reported no uplink.
        cause = NetworkUpdate::Cause::failedRead;
    }
    if (!self) {
        co_return connection;
    }
    self->setCurrentConnection(std::move(connection), cause);
    // A copy: QCoro moves from a non-const lvalue given to co_return.
    co_return Connection(self->currentConnection_);
}

QCoro::Task<> NetworkManager::fetchKnownNetworks() {
    QPointer<NetworkManager> self(this);
    // Observers are told only after the list has been replaced, so they read the new entries; a
    // failed read throws and publishes nothing.
    co_await loadSavedNetworks();
    if (self) {
        self->listeners_.publish(NetworkUpdate::networkAdded());
    }
}

// MARK: - Scanning, joining, leaving, forgetting

QCoro::Task<> NetworkManager::scanForNetworks() {
    QPointer<NetworkManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    const QDateTime now = timings_.now();
    // The interval counts from the last successful answer. With an interval of 30 seconds, a call
    // 10 seconds after it is recent and one after 40 seconds is not.
    const bool recent =
        lastScanRequestDate_ && lastScanRequestDate_->msecsTo(now) < timings_.maxScanRequestInterval.count();
    // The throttle needs something to show: with no access points held, a recent scan does not
    // stop a new one.
    if (!availableAccessPoints_.isEmpty() && recent) {
        co_return;
    }
    setScanning(true);
    QList<AccessPoint> accessPoints;
    try {
        std::function<QCoro::Task<QList<AccessPoint>>()> request = [api] { return api->initiateScan(); };
        accessPoints = co_await renewingSession(std::move(request));
    } catch (...) {
        // A failed scan does not leave the flag on: nothing else may ever clear it.
        if (self) {
            self->setScanning(false);
        }
        throw;
    }
    if (!self) {
        co_return;
    }
    self->setAvailableAccessPoints(std::move(accessPoints));
    // Set only on success, so a failed scan does not hold back the next attempt.
    self->lastScanRequestDate_ = self->timings_.now();
    self->setScanning(false);
}

QCoro::Task<> NetworkManager::connect(WifiNetwork network, std::optional<QString> password) {
    if (isNamelessSsid(network.ssid)) {
        throw namelessNetwork("connect");
    }
    const bool secured = network.hasSecurity();
    // A missing password passes this check and is left for the Orbel to judge; only one that is
    // given but too short is refused here, before the state changes.
    if (secured && password && graphemeCount(*password) < minimumPasswordLength) {
        throw NetworkManagerError::insufficientPasswordLength(network.ssid);
    }
    QPointer<NetworkManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    // Set before the first await, so that connection messages arriving while the network is being
    // saved cannot replace the state.
    setNetworkState(NetworkState::connecting(network));
    // This must be read before the save, since afterwards the new entry could not be told from the
    // old ones.
    std::optional<QList<WifiNetwork>> savedBefore = co_await savedNetworksBeforeJoin(readSavedNetworks());
    if (!self) {
        co_return;
    }
    // If the list read has id 3 and the caller's network has id 5, a save that returns 5 would
    // look new without this.
    if (savedBefore && network.id) {
        savedBefore->append(network); // the caller's saved network is never forgotten either
    }

    // Formed outside the co_await expression: g++ 12 destroys temporaries of a conditional
    // expression there twice.
    const std::optional<QString> sentPassword = secured ? password : std::nullopt;
    WifiNetwork saved;
    QList<WifiNetwork> known;
    std::exception_ptr failure;
    try {
        const QString ssid = network.ssid;
        std::function<QCoro::Task<WifiNetwork>()> request = [api, ssid, sentPassword] {
            return api->addSavedNetwork(ssid, sentPassword, false);
        };
        // Saving and reading the list back count as one step: if either fails, the join ends as
        // `connectingFailed` and nothing is joined.
        saved = co_await renewingSession(std::move(request));
        known = co_await readSavedNetworks();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Nothing was joined: the join has failed, and events must not stay dropped.
        if (self) {
            self->setNetworkState(NetworkState::connectingFailed(network, displayMessage(failure)));
        }
        std::rethrow_exception(failure);
    }
    if (!self) {
        co_return;
    }
    self->knownNetworks_ = std::move(known);
    self->listeners_.publish(NetworkUpdate::networkAdded());
    // Only an entry that this join created is forgotten when the join fails.
    const bool created = createdByJoin(saved, savedBefore);
    // The state is already `connecting`, so initiateConnection does not publish it a second time.
    co_await self->initiateConnection(std::move(saved), created);
}

// Last step of both joins that save, and also callable alone for a saved network. The arguments
// are checked before the state changes, so a refused call leaves it as it was.
QCoro::Task<> NetworkManager::initiateConnection(WifiNetwork network, bool forgetOnFailure) {
    if (!network.id) {
        throw unsavedNetwork("initiateConnection");
    }
    if (isNamelessSsid(network.ssid)) {
        throw namelessNetwork("initiateConnection");
    }
    QPointer<NetworkManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    // A join that comes from connect() has set this state already, with the network as the caller
    // gave it.
    if (networkState_.kind() != NetworkState::Kind::connecting) {
        setNetworkState(NetworkState::connecting(network));
    }
    Connection connection;
    // The failure is carried out of the handler because co_await is not allowed inside a catch
    // block, and forgetting the network has to be awaited.
    std::exception_ptr failure;
    try {
        const qint64 id = *network.id;
        std::function<QCoro::Task<Connection>()> request = [api, id] { return api->initiateConnection(id); };
        connection = co_await renewingSession(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self) {
            // Published before the network is forgotten: the refresh that follows a successful
            // delete fetches the connection and sets the state anew, so the reason for the failure
            // would otherwise never be seen.
            self->setNetworkState(NetworkState::connectingFailed(network, displayMessage(failure)));
            if (forgetOnFailure) {
                co_await self->forgetNetwork(network); // its own failure replaces the join's
            }
        }
        std::rethrow_exception(failure);
    }
    if (self) {
        // Takes the state out of `connecting`. An answer without Wi-Fi or Ethernet gives
        // `disconnected`, not a failure.
        self->setCurrentConnection(std::move(connection));
    }
}

// Unlike connect(), it does not check the password's length and leaves the state alone until
// initiateConnection sets `connecting`. A failed save therefore only throws, and connection
// messages are still applied until then.
QCoro::Task<> NetworkManager::connectToHiddenNetwork(QString ssid, std::optional<QString> password) {
    if (isNamelessSsid(ssid)) {
        throw namelessNetwork("connectToHiddenNetwork");
    }
    QPointer<NetworkManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    const std::optional<QList<WifiNetwork>> savedBefore =
        co_await savedNetworksBeforeJoin(readSavedNetworks());
    if (!self) {
        co_return;
    }
    std::function<QCoro::Task<WifiNetwork>()> request = [api, ssid, password] {
        return api->addSavedNetwork(ssid, password, true);
    };
    WifiNetwork saved = co_await renewingSession(std::move(request));
    if (!self) {
        co_return;
    }
    // The saved list shows the new entry, as after any join that saves; a failed reload leaves
    // the join to go on.
    co_await droppingFailure(self->fetchKnownNetworks(),
                             QStringLiteral("Reloading the saved networks failed: "));
    if (!self) {
        co_return;
    }
    const bool created = createdByJoin(saved, savedBefore);
    co_await self->initiateConnection(std::move(saved), created);
}

QCoro::Task<> NetworkManager::disconnect() {
    if (!currentConnection_.wifi) {
        co_return; // an Ethernet uplink is never ended here
    }
    QPointer<NetworkManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    // From here until the fetch below, a pushed connection that still has an uplink is ignored.
    setNetworkState(NetworkState::disconnecting(currentConnection_.wifi->network));
    std::exception_ptr failure;
    try {
        std::function<QCoro::Task<void>()> request = [api] { return api->endConnection(); };
        co_await renewingSession(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The Orbel did not leave: the uplink is the one held, and events must not stay dropped.
        if (self) {
            // Applying the held connection again derives the state from it: `connected` if it
            // still has an uplink, or `disconnected` if a message reported the end of every uplink
            // meanwhile. The parameter is a copy, so passing the member itself does no harm.
            self->setCurrentConnection(self->currentConnection_);
        }
        std::rethrow_exception(failure);
    }
    if (self) {
        // Needed to leave `disconnecting` when Ethernet stays up: messages that still show an
        // uplink are dropped, but the fetched connection is applied.
        co_await self->fetchConnection();
    }
}

QCoro::Task<> NetworkManager::forgetNetwork(WifiNetwork network) {
    if (!network.id) {
        throw unsavedNetwork("forgetNetwork");
    }
    QPointer<NetworkManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    const qint64 id = *network.id;
    std::function<QCoro::Task<void>()> request = [api, id] { return api->deleteSavedNetwork(id); };
    // A failed delete throws here, before anything is reloaded, so the held networks stay as they
    // were.
    co_await renewingSession(std::move(request));
    if (!self) {
        co_return;
    }
    // The saved list is read back from the Orbel rather than edited here, and the rebuild
    // afterwards drops the id from the network if it is still in range.
    co_await self->runRefreshFetches();
    if (self) {
        self->scheduleNetworkListRebuild();
    }
}

// MARK: - Network list, blocked addresses, policies

void NetworkManager::scheduleNetworkListRebuild() {
    // Queued, so the rebuild runs once the current call is over and sees its finished changes.
    // Each call queues its own rebuild, and Qt discards those still waiting when the manager is
    // destroyed.
    QMetaObject::invokeMethod(this, &NetworkManager::rebuildAvailableNetworks, Qt::QueuedConnection);
}

void NetworkManager::rebuildAvailableNetworks() {
    // Read when the rebuild runs, not when it was queued, so several queued rebuilds work on the
    // latest data.
    const std::optional<WifiNetwork> joined =
        currentConnection_.wifi ? std::optional<WifiNetwork>(currentConnection_.wifi->network) : std::nullopt;
    setAvailableNetworks(networkList(availableAccessPoints_, knownNetworks_, joined));
}

QCoro::Task<QList<BlockedIP>> NetworkManager::fetchBlockedIPs() {
    QPointer<NetworkManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    std::function<QCoro::Task<QList<DeviceAlert>>()> request = [api] { return api->getAlerts(); };
    const QList<DeviceAlert> alerts = co_await renewingSession(std::move(request));
    if (!self) {
        co_return QList<BlockedIP>{};
    }
    QList<BlockedIP> merged;
    QSet<BlockedIP> seen;
    // Skips duplicates and whatever is not later than the session start. With a start at 12:00,
    // alerts from 11:50 and 12:00 are left out and one from 12:05 is kept.
    const auto add = [&](const BlockedIP& blocked) {
        if (!seen.contains(blocked) && blocked.date > self->sessionStartDate_) {
            seen.insert(blocked);
            merged.append(blocked);
        }
    };
    // The held addresses are read after the await, so alerts that arrived during the request are
    // merged too. They go in first, so the held one is kept when the Orbel returns it again.
    for (const BlockedIP& blocked : std::as_const(self->blockedIPs_)) {
        add(blocked);
    }
    for (const DeviceAlert& alert : alerts) {
        if (const auto& payload = alert.countryIPBlocked()) {
            add(BlockedIP{payload->countryCode, payload->ipAddress, payload->date});
        }
    }
    // Stable, so entries with the same date keep their order, held ones before fetched ones.
    // Sorting has to precede the cut below, which drops the end of the list as the oldest.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const BlockedIP& a, const BlockedIP& b) { return a.date > b.date; });
    if (merged.size() > maxBlockedIPs) {
        merged.erase(merged.begin() + maxBlockedIPs, merged.end());
    }
    self->blockedIPs_ = merged;
    co_return merged;
}

QCoro::Task<Policies> NetworkManager::fetchPolicies() {
    QPointer<NetworkManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    std::function<QCoro::Task<bool>()> request = [api] { return api->getPolicies(); };
    const bool permitted = co_await renewingSession(std::move(request));
    if (!self) {
        co_return Policies{permitted};
    }
    self->policies_ = Policies{permitted};
    // The warning follows the fetched policy both ways, so a later permission clears it. A failed
    // fetch throws earlier and leaves policy and warning as they were.
    if (permitted) {
        self->removeNetworkWarning(NetworkWarning::internetDeniedByPolicy);
    } else {
        self->addNetworkWarning(NetworkWarning::internetDeniedByPolicy);
    }
    co_return Policies(self->policies_);
}

QCoro::Task<APIWhois> NetworkManager::lookUpIP(QString ip) {
    // No member is used after the await, so no QPointer is needed. The request goes directly to
    // the client, and its failure reaches the caller unchanged.
    const std::shared_ptr<IAPIClient> api = apiClient_;
    co_return co_await api->whois(std::move(ip));
}
