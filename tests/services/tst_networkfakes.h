/*
 * Stands in for the device behind a network manager, so a test can script the answers it gets and
 * read back what it publishes. NetworkManagerFixture builds the manager over two fakes: requests
 * go to NetworkFakeAPIClient, which logs the supported ones and answers later from its fields,
 * while pushed messages enter through the listener list of NetworkFakeSocketManager. What the
 * manager publishes ends up as short strings in NetworkUpdateRecorder. The recorder must outlive
 * the manager, so teardown goes through destroyManager(). NetworkFixtures builds the values used
 * for both scripted answers and expected results.
 */
#pragma once

// Doubles and helpers shared by the network manager's tests.

#include "IAPIClient.h"
#include "ISocketManager.h"
#include "NetworkManager.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include "CallGate.h"
#include <chrono>
#include <exception>

#include <memory>
#include <stdexcept>

// An API client whose network operations answer from its fields, in call order. (Fields are
// returned as copies: QCoro moves from a non-const lvalue given to co_return.) Each call
// completes on a later turn of the event loop (like a real reply); an operation named in `held`
// waits until release(); an operation named in `failures` throws that error.
class NetworkFakeAPIClient : public QObject, public IAPIClient {
    Q_OBJECT

public:
    Connection connection;            // getConnection
    // A join answers with this value but does not copy it into connection, so a later
    // getConnection still gives whatever the test put there.
    Connection joinedConnection;      // initiateConnection
    QList<WifiNetwork> savedNetworks; // getAllSavedNetworks; addSavedNetwork and deleteSavedNetwork edit it
    QList<AccessPoint> scanResult;
    bool internetAccessPermitted = true;
    QList<DeviceAlert> alerts;
    APIWhois whoisRecord;
    // The first new network gets 100 and the next 101, so seeded networks with ids below 100
    // cannot clash with added ones.
    qint64 nextNetworkID = 100;

    // An entry is appended when the operation is called, before its wait, so held and failing
    // calls are listed too. The order is that of the requests, not of the answers.
    QStringList calls;                       // e.g. "addSavedNetwork(Home, hidden: false)"
    QList<std::optional<QString>> passwords; // what addSavedNetwork was given, in order
    // A failure here stays in force for later calls of the operation until the test removes it.
    QHash<QString, std::exception_ptr> failures;
    QHash<QString, std::exception_ptr> onceFailures;
    // Looked up after the short wait that follows a call, so adding or removing a name before then
    // still affects a call already made.
    QSet<QString> held;

    template <typename Error> void fail(const QString& operation, const Error& error) {
        // The error is stored as the type Error, so a handler for that type catches it; passing a
        // reference to a base class would slice it. A second failure for the same operation
        // replaces the first.
        failures.insert(operation, std::make_exception_ptr(error));
    }
    // Only the next call of the operation fails.
    template <typename Error> void failOnce(const QString& operation, const Error& error) {
        // One error is kept per operation: two failOnce() calls before the operation runs leave
        // only the second error, not two failures in a row.
        onceFailures.insert(operation, std::make_exception_ptr(error));
    }
    void release(const QString& operation) {
        // The name goes first, so a call that has not yet reached its gate passes straight
        // through. Calls already waiting are let go by the loop below.
        held.remove(operation);
        for (const auto& gate : waiting.take(operation)) {
            gate->open();
        }
    }

    QString baseURL() const override { return {}; }
    void setBaseURL(const QString&) override {}
    void forgetSession() override {}

    // These bodies have no co_await or co_return, so they are plain functions: the exception
    // leaves at the call itself instead of being stored in a task.
    QCoro::Task<User> getSession() override { throw unused(); }
    QCoro::Task<OrbelInfo> getOrbelInfo() override { throw unused(); }
    QCoro::Task<OrbelFeatures> getFeatures() override { throw unused(); }
    QCoro::Task<APICloudStatus> getCloudStatus() override { throw unused(); }
    QCoro::Task<void> createSession(QString, QString) override { throw unused(); }
    QCoro::Task<QString> requestUserToken(QString) override { throw unused(); }
    QCoro::Task<APIActivation> createUser(QString, QString, QString, QString, QString) override {
        throw unused();
    }
    QCoro::Task<void> deleteSpecificUser(QString) override { throw unused(); }
    QCoro::Task<QList<User>> getAllUsers() override { throw unused(); }
    QCoro::Task<ResetTimeout> manualReset(QString) override { throw unused(); }
    QCoro::Task<ResetTimeout> automaticReset() override { throw unused(); }
    QCoro::Task<void> performReboot() override { throw unused(); }
    QCoro::Task<std::optional<QString>> requestLogUpload() override { throw unused(); }
    QCoro::Task<bool> isOrbelReachable(QString) override { throw unused(); }

    QCoro::Task<Connection> getConnection() override {
        co_await answer(QStringLiteral("getConnection"), QStringLiteral("getConnection"));
        co_return Connection(connection);
    }
    QCoro::Task<WifiNetwork> addSavedNetwork(QString ssid, std::optional<QString> password,
                                             bool hidden) override {
        // Recorded before the wait, so a held or failed call still leaves its password here. The
        // text in calls leaves the password out.
        passwords.append(password);
        co_await answer(
            QStringLiteral("addSavedNetwork"),
            QStringLiteral("addSavedNetwork(%1, hidden: %2)").arg(ssid, hidden ? "true" : "false"));
        // Like the Orbel: saving a name that is saved already gives the existing entry.
        for (const WifiNetwork& saved : std::as_const(savedNetworks)) {
            // Only the name is compared. With Home saved as 4, adding Home again gives id 4
            // whatever the password, and the next new name still gets 100.
            if (saved.ssid == ssid) {
                co_return saved;
            }
        }
        const WifiNetwork created{ssid, nextNetworkID++, std::nullopt, std::nullopt};
        savedNetworks.append(created);
        co_return created;
    }
    QCoro::Task<QList<WifiNetwork>> getAllSavedNetworks() override {
        co_await answer(QStringLiteral("getAllSavedNetworks"), QStringLiteral("getAllSavedNetworks"));
        co_return QList<WifiNetwork>(savedNetworks);
    }
    QCoro::Task<Connection> initiateConnection(qint64 networkID) override {
        co_await answer(QStringLiteral("initiateConnection"),
                        QStringLiteral("initiateConnection(%1)").arg(networkID));
        co_return Connection(joinedConnection);
    }
    QCoro::Task<void> deleteSavedNetwork(qint64 networkID) override {
        co_await answer(QStringLiteral("deleteSavedNetwork"),
                        QStringLiteral("deleteSavedNetwork(%1)").arg(networkID));
        // A scripted failure throws before this line and leaves the list as it was. An unknown id
        // removes nothing, and the call still succeeds.
        savedNetworks.removeIf([networkID](const WifiNetwork& saved) { return saved.id == networkID; });
    }
    QCoro::Task<void> endConnection() override {
        // The connection field is left alone; a test that wants getConnection to report the loss
        // has to change it.
        co_await answer(QStringLiteral("endConnection"), QStringLiteral("endConnection"));
    }
    QCoro::Task<QList<AccessPoint>> initiateScan() override {
        co_await answer(QStringLiteral("initiateScan"), QStringLiteral("initiateScan"));
        co_return QList<AccessPoint>(scanResult);
    }
    QCoro::Task<bool> getPolicies() override {
        co_await answer(QStringLiteral("getPolicies"), QStringLiteral("getPolicies"));
        co_return internetAccessPermitted;
    }
    QCoro::Task<QList<DeviceAlert>> getAlerts() override {
        co_await answer(QStringLiteral("getAlerts"), QStringLiteral("getAlerts"));
        co_return QList<DeviceAlert>(alerts);
    }
    QCoro::Task<APIWhois> whois(QString ip) override {
        co_await answer(QStringLiteral("whois"), QStringLiteral("whois(%1)").arg(ip));
        co_return APIWhois(whoisRecord);
    }

private:
    // A gate is owned both by this list and by the suspended call, so release() can take the list
    // away while the call still uses its gate.
    QHash<QString, QList<std::shared_ptr<CallGate>>> waiting; // held calls, by operation

    static std::logic_error unused() { return std::logic_error("not used by the network manager"); }

    // The strings are taken by value because they must live in the coroutine across its waits. The
    // calling operation reads its fields only after this returns, so a test can change an answer
    // while the call is held.
    QCoro::Task<> answer(QString operation, QString call) {
        calls.append(call);
        // The fake can be destroyed while a call is suspended. The QPointer then becomes null,
        // which is why it is tested after the waits.
        QPointer<NetworkFakeAPIClient> self(this);
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (self && self->held.contains(operation)) {
            const auto gate = std::make_shared<CallGate>();
            self->waiting[operation].append(gate);
            // There is no timeout: the call stays suspended until release() names its operation.
            co_await qCoro(gate.get(), &CallGate::opened);
        }
        // Checked before the lasting failures: with both set, the first call throws this error and
        // later calls throw the other. take() removes the entry, so it is used once.
        if (self && self->onceFailures.contains(operation)) {
            std::rethrow_exception(self->onceFailures.take(operation));
        }
        if (self && self->failures.contains(operation)) {
            std::rethrow_exception(self->failures.value(operation));
        }
    }
};

// The socket manager's listener records, fed by the test with decoded updates.
class NetworkFakeSocketManager : public ISocketManager {
public:
    ListenerList<SocketUpdate>& listeners() override { return listeners_; }
    SocketIoClient* socket() const override { return nullptr; }
    bool socketConnected() const override { return false; }
    void connect() override {}
    void close(std::function<void()> told) override {
        // The callback runs before close() returns. An empty std::function is skipped because
        // calling one throws.
        if (told) {
            told();
        }
    }

    void emitUpdate(const SocketUpdate& update) { listeners_.publish(update); }

private:
    ListenerList<SocketUpdate> listeners_;
};

// Records every update of a network manager as a short text, for comparing whole sequences:
//   "networkState(connecting Home <- disconnected)", "isScanning(true)", "networkList(Cafe, Home)",
//   "captivePortalMode(active)", "forwardingUpdated(false)", "networkAdded",
//   "networkWarningsUpdated", "ipBlocked(10.0.0.1 US)".
class NetworkUpdateRecorder : public Listener {
public:
    explicit NetworkUpdateRecorder(INetworkManager& manager) {
        // The callback keeps a pointer to this recorder, and only updates published from here on
        // are seen.
        manager.addListener(*this, [this](const NetworkUpdate& update) { texts.append(text(update)); });
    }

    QStringList texts;
    // Empties the record, so the next comparison covers only what is published afterwards.
    QStringList take() { return std::exchange(texts, {}); }

    static QString text(const NetworkState& state) {
        // The space is part of the optional text, so a state without a network gives a bare
        // "connecting".
        const QString network = state.network() ? QStringLiteral(" ") + state.network()->ssid : QString();
        switch (state.kind()) {
        case NetworkState::Kind::connected: {
            const Connection& connection = *state.connection();
            // Both links can show at once, as in "connected Home ethernet"; with neither, the text
            // is just "connected".
            return QStringLiteral("connected") +
                   (connection.wifi ? QStringLiteral(" ") + connection.wifi->network.ssid : QString()) +
                   (connection.ethernet ? QStringLiteral(" ethernet") : QString());
        }
        case NetworkState::Kind::connecting:
            return QStringLiteral("connecting") + network;
        case NetworkState::Kind::connectingFailed:
            return QStringLiteral("connectingFailed") + network;
        case NetworkState::Kind::disconnecting:
            return QStringLiteral("disconnecting") + network;
        case NetworkState::Kind::disconnected:
            return QStringLiteral("disconnected");
        }
        return {};
    }

    static QString text(const NetworkUpdate& update) {
        switch (update.kind()) {
        case NetworkUpdate::Kind::networkState:
            // Both places are filled in one pass, so a network name containing "%2" is not
            // mistaken for a placeholder, as it would be with chained arg() calls.
            return QStringLiteral("networkState(%1 <- %2)")
                .arg(text(update.networkState()->newState), text(update.networkState()->oldState));
        case NetworkUpdate::Kind::isScanning:
            return QStringLiteral("isScanning(%1)").arg(*update.flag() ? "true" : "false");
        case NetworkUpdate::Kind::networkList: {
            QStringList names;
            for (const WifiNetwork& network : *update.networkList()) {
                names.append(network.ssid);
            }
            return QStringLiteral("networkList(%1)").arg(names.join(QStringLiteral(", ")));
        }
        case NetworkUpdate::Kind::ipBlocked:
            return QStringLiteral("ipBlocked(%1 %2)")
                .arg(update.ipBlocked()->ipAddress, update.ipBlocked()->country);
        case NetworkUpdate::Kind::captivePortalMode: {
            const CaptivePortalMode mode = *update.captivePortalMode();
            return QStringLiteral("captivePortalMode(%1)")
                .arg(mode == CaptivePortalMode::active        ? "active"
                     : mode == CaptivePortalMode::unsupported ? "unsupported"
                                                              : "inactive");
        }
        case NetworkUpdate::Kind::forwardingUpdated:
            return QStringLiteral("forwardingUpdated(%1)").arg(*update.flag() ? "true" : "false");
        case NetworkUpdate::Kind::networkAdded:
            return QStringLiteral("networkAdded");
        case NetworkUpdate::Kind::networkWarningsUpdated:
            return QStringLiteral("networkWarningsUpdated");
        }
        return {};
    }
};

// A manager over the two fakes, with a recorder of its updates.
struct NetworkManagerFixture {
    std::shared_ptr<NetworkFakeAPIClient> api;
    std::shared_ptr<NetworkFakeSocketManager> socket;
    std::unique_ptr<NetworkManager> manager;
    std::unique_ptr<NetworkUpdateRecorder> recorder;

    void makeManager(NetworkManagerTimings timings = {}, ISessionRenewal* sessionRenewal = nullptr) {
        // The manager takes both fakes in its constructor, and the recorder needs the manager.
        // Anything published while the manager is being built is therefore not recorded.
        api = std::make_shared<NetworkFakeAPIClient>();
        socket = std::make_shared<NetworkFakeSocketManager>();
        manager = std::make_unique<NetworkManager>(api, socket, std::move(timings), sessionRenewal);
        recorder = std::make_unique<NetworkUpdateRecorder>(*manager);
    }
    // Left to the members' own destruction, the recorder would go first, being declared last.
    // Resetting an empty pointer does nothing, so a test may destroy the manager itself
    // beforehand.
    void destroyManager() {
        manager.reset(); // publishes its reset to the recorder, which must still exist
        recorder.reset();
        // Delivers what is still posted, so it does not run during the next test.
        runQueuedWork();
    }

    // Runs the queued work that is ready now (network list rebuilds).
    static void runQueuedWork() { QCoreApplication::sendPostedEvents(); }
    // The recorded texts without the network lists, whose rebuilds run whenever the loop turns.
    static QStringList withoutLists(const QStringList& texts) {
        QStringList result;
        for (const QString& text : texts) {
            if (!text.startsWith(QLatin1String("networkList("))) {
                result.append(text);
            }
        }
        return result;
    }
};

// Model builders.
namespace NetworkFixtures {
inline AccessPoint accessPoint(const QString& ssid, qint64 level, bool secured = true) {
    return AccessPoint{SignalStrength::fromLevel(level), ssid, secured};
}
// Has an id but no access points, while scanned() gives access points and no id; the manager has
// to match the two by name.
inline WifiNetwork saved(const QString& ssid, qint64 id) {
    return WifiNetwork{ssid, id, std::nullopt, std::nullopt};
}
inline WifiNetwork scanned(const QString& ssid, qint64 level, bool secured = true) {
    return WifiNetwork{ssid, std::nullopt, QList<AccessPoint>{accessPoint(ssid, level, secured)},
                       std::nullopt};
}
// A Wi-Fi connection to a saved network, with its connected access point.
inline Connection wifiConnection(const QString& ssid, qint64 id, qint64 level = 70) {
    Connection connection;
    connection.wifi =
        WirelessConnection{WifiNetwork{ssid, id, std::nullopt, accessPoint(ssid, level)},
                           NetworkAddresses{QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.1")}};
    // With forwarding set, going from disconnected to this connection also publishes
    // forwardingUpdated(true). Portal detection is left at its default, so portal tests set it
    // themselves.
    connection.forwarding = true;
    connection.internetAccess = true;
    return connection;
}
inline Connection ethernetConnection() {
    Connection connection;
    connection.ethernet =
        WiredConnection{NetworkAddresses{QStringLiteral("10.1.0.2"), QStringLiteral("10.1.0.1")}};
    // Unlike the Wi-Fi builder, this leaves internetAccess at its default.
    connection.forwarding = true;
    return connection;
}
inline QStringList names(const QList<WifiNetwork>& networks) {
    QStringList result;
    for (const WifiNetwork& network : networks) {
        result.append(network.ssid);
    }
    return result;
}
} // namespace NetworkFixtures
