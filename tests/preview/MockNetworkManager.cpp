/*
 * Imitates joining, leaving and listing networks with canned data. The current connection, the
 * known networks and the scanned access points are the shared state: operations change these,
 * publish a network state derived from them, and queue a rebuild of the combined list. The rebuild
 * reads the members when it runs, not when it is queued. After a wait, a QPointer shows whether
 * the manager still exists before its members are used.
 */
#include "MockNetworkManager.h"

#include "NetworkList.h"
#include "YorvAPIError.h"

#include <QPointer>

#include <qcoro/qcorotimer.h>

QString MockNetworkManager::previewPassword() {
    return QStringLiteral("previews123");
}

QList<AccessPoint> MockNetworkManager::cannedScanResult() {
    const std::pair<const char*, qint64> entries[] = {
        {"Bondi", 90}, {"Orange", 88},    {"Pear", 75},      {"Grapefruit", 81},
        {"Mango", 67}, {"Honey Dew", 73}, {"Blueberry", 99}, {"Pomegranate", 68}};
    QList<AccessPoint> points;
    for (const auto& [ssid, level] : entries) {
        points.append(AccessPoint{SignalStrength::fromLevel(level), QString::fromLatin1(ssid), true});
    }
    return points;
}

// Takes only the ssid from the argument; id, level and addresses are canned. Ethernet is not set
// here, so it is the wifi part that makes setStateFromConnection() report connected.
Connection MockNetworkManager::cannedWifiConnection(const WifiNetwork& network) {
    Connection connection;
    const AccessPoint joined{SignalStrength::fromLevel(90), network.ssid, true};
    connection.wifi =
        WirelessConnection{WifiNetwork{network.ssid, 0, std::nullopt, joined},
                           NetworkAddresses{QStringLiteral("192.168.8.24"), QStringLiteral("192.168.8.1")}};
    connection.haverelState = HaverelState::connected;
    connection.forwarding = true;
    connection.internetAccess = true;
    connection.publicIp = QStringLiteral("203.0.113.24");
    return connection;
}

MockNetworkManager::MockNetworkManager(MockNetworkTimings timings, QObject* parent)
    : QObject(parent)
    , timings_(timings) {
    // With this one entry at the start, the first network joined through connect() gets id 2.
    knownNetworks_ = {WifiNetwork{QStringLiteral("Orange"), 1, std::nullopt, std::nullopt}};
    // The times are relative to the start, so the entries read as 5 minutes and 4 hours old in
    // each run.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    blockedIPs_ = {BlockedIP{QStringLiteral("NL"), QStringLiteral("198.51.100.7"), now.addSecs(-300)},
                   BlockedIP{QStringLiteral("BR"), QStringLiteral("203.0.113.90"), now.addSecs(-4 * 3600)}};
}

// Publishes even when the state is unchanged. The old value is saved first because the update
// carries both.
void MockNetworkManager::setNetworkState(NetworkState state) {
    const NetworkState old = std::exchange(networkState_, std::move(state));
    listeners_.publish(NetworkUpdate::networkState(networkState_, old));
}

void MockNetworkManager::setStateFromConnection() {
    setNetworkState(currentConnection_.wifi || currentConnection_.ethernet
                        ? NetworkState::connected(currentConnection_)
                        : NetworkState::disconnected());
}

// Queued, so the rebuild runs from the event loop after the current code has finished or
// suspended, and sees all changes made until then. Qt drops the call if the manager is destroyed
// first. Two calls in a row cause two rebuilds.
void MockNetworkManager::scheduleNetworkListRebuild() {
    QMetaObject::invokeMethod(this, &MockNetworkManager::rebuildNetworkList, Qt::QueuedConnection);
}

// Only a wifi connection supplies a joined network; with ethernet alone there is none to mark.
void MockNetworkManager::rebuildNetworkList() {
    const std::optional<WifiNetwork> joined =
        currentConnection_.wifi ? std::optional<WifiNetwork>(currentConnection_.wifi->network) : std::nullopt;
    availableNetworks_ = networkList(availableAccessPoints_, knownNetworks_, joined);
    listeners_.publish(NetworkUpdate::networkList(availableNetworks_));
}

// The scan result is in place before the first rebuild is queued. The second rebuild covers
// whatever the fetched connection changes, and is skipped if the manager was destroyed meanwhile.
QCoro::Task<> MockNetworkManager::refresh() {
    QPointer<MockNetworkManager> self(this);
    availableAccessPoints_ = cannedScanResult();
    scheduleNetworkListRebuild();
    co_await fetchConnection();
    if (self) {
        scheduleNetworkListRebuild();
    }
}

QCoro::Task<Connection> MockNetworkManager::fetchConnection() {
    // Old and new state are the same here: listeners get an update for each fetch although nothing
    // has changed.
    listeners_.publish(NetworkUpdate::networkState(networkState_, networkState_));
    const Connection connection = currentConnection_;
    co_return connection;
}

QCoro::Task<> MockNetworkManager::connect(WifiNetwork network, std::optional<QString> password) {
    // No password at all passes, as for an open network; only a given one is compared. The error
    // is thrown before any member changes, so a failed attempt leaves neither a known network nor
    // a connecting state behind.
    if (password && *password != previewPassword()) {
        throw YorvAPIError(QStringLiteral("initiateConnectionIncorrectPassword"), QStringLiteral("A-CON2007"),
                           400, false, false);
    }
    const qint64 id = knownNetworks_.size() + 1;
    // Stored before the join starts, so the network is already known while it is connecting. The
    // same id goes into the copy that is passed on.
    knownNetworks_.append(WifiNetwork{network.ssid, id, std::nullopt, std::nullopt});
    network.id = id;
    co_await initiateConnection(std::move(network), false);
}

QCoro::Task<> MockNetworkManager::initiateConnection(WifiNetwork network, bool) {
    QPointer<MockNetworkManager> self(this);
    // Published before the wait, so that a screen can show progress. Until the wait ends,
    // currentConnection_ still holds the previous connection.
    setNetworkState(NetworkState::connecting(network));
    co_await QCoro::sleepFor(timings_.connectionWait);
    if (!self) {
        co_return;
    }
    // Has to come before the next two calls: the published state is derived from it, and the
    // rebuilt list takes the joined network from it.
    currentConnection_ = cannedWifiConnection(network);
    setStateFromConnection();
    scheduleNetworkListRebuild();
}

QCoro::Task<> MockNetworkManager::connectToHiddenNetwork(QString, std::optional<QString>) {
    co_return;
}

QCoro::Task<> MockNetworkManager::disconnect() {
    // Replaced first, since the rebuild queued below takes the joined network from it and must no
    // longer find the one just left.
    currentConnection_ = defaultConnection_;
    setStateFromConnection();
    setNetworkState(NetworkState::disconnected());
    scheduleNetworkListRebuild();
    co_return;
}

QCoro::Task<> MockNetworkManager::forgetNetwork(WifiNetwork network) {
    // Matches by ssid, so each entry with that name goes, whatever its id. The scan result and the
    // current connection are untouched.
    knownNetworks_.removeIf([&network](const WifiNetwork& known) { return known.ssid == network.ssid; });
    scheduleNetworkListRebuild();
    co_return;
}

QCoro::Task<QList<BlockedIP>> MockNetworkManager::fetchBlockedIPs() {
    const QList<BlockedIP> blocked = blockedIPs_;
    co_return blocked;
}

QCoro::Task<Policies> MockNetworkManager::fetchPolicies() {
    const Policies policies = policies_;
    co_return policies;
}

// Gives the same canned record for whatever address is asked, without a wait.
QCoro::Task<APIWhois> MockNetworkManager::lookUpIP(QString) {
    APIWhois record;
    record.ip = QStringLiteral("198.51.100.7");
    record.version = QStringLiteral("IPv4");
    record.region = QStringLiteral("Zurich");
    record.regionCode = QStringLiteral("ZH");
    record.city = QStringLiteral("Zurich");
    record.countryCode = QStringLiteral("CH");
    record.countryCapital = QStringLiteral("Bern");
    record.countryName = QStringLiteral("Switzerland");
    record.country = QStringLiteral("CH");
    record.continentCode = QStringLiteral("EU");
    record.inEu = false;
    record.postal = QStringLiteral("8001");
    record.latitude = 47.3769;
    record.longitude = 8.5417;
    record.timezone = QStringLiteral("Europe/Zurich");
    record.utcOffset = QStringLiteral("+0100");
    record.countryCallingCode = QStringLiteral("+41");
    record.asn = QStringLiteral("AS64500");
    record.org = QStringLiteral("Preview Networks");
    co_return record;
}
