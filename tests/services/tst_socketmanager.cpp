/*
 * Drives a SocketManager against a simulated Orbel and checks the updates it publishes, the lines
 * it prints and the log it leaves. Requests to the Orbel's control routes make it send events,
 * drop or stop the channel and report the sessions it has seen, while a Channel gathers what the
 * manager hands out. Most cases connect and wait for the WebSocket upgrade first, then cause one
 * event or fault and compare the order of updates. Stored settings, the log file and the Orbel are
 * shared between cases, so init() puts the interface, fingerprint, heartbeat and session record
 * back before each one.
 */
#include "APIConnection.h"
#include "DebugManager.h"
#include "SimulatedOrbel.h"
#include "SocketEventText.h"
#include "SocketIoClient.h"
#include "SocketManager.h"
#include "TestEnvironment.h"
#include "UserSettingsManager.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslCertificate>

using namespace std::chrono_literals;

namespace {

// An upper bound only: the QTRY macros return as soon as their condition holds, so the long limit
// costs time in failing runs alone.
constexpr int waitMs = 60000;

// Reduces updates to their names in arrival order, so one comparison checks count, kind and order
// together, and a failure shows readable text.
QStringList kinds(const QList<SocketUpdate>& updates) {
    QStringList names;
    for (const SocketUpdate& update : updates) {
        names << update.name();
    }
    return names;
}

// A socket manager on the simulated Orbel, reached through the stored interface and the pinned
// certificate, with short reconnection waits; it records every update and printed line.
struct Channel {
    // Both lists stand before the manager because members are destroyed in reverse order: the
    // manager's print callback and the observer write into them and must be gone first.
    QList<SocketUpdate> updates;
    QStringList printed;
    SocketManager manager;
    Listener observer;

    // An empty makeSecurity leaves the manager to its own pinned check; a case passes a factory to
    // replace parts of it. The callbacks capture this, so a Channel must stay at the address where
    // it was built.
    explicit Channel(std::function<TransportSecurity()> makeSecurity = {})
        : manager(SocketManager::Environment{
              {},
              std::move(makeSecurity),
              [](SocketIoOptions& options) {
                  // Replaces the default 1000ms and 30000ms, so that a case which uses up all ten
                  // attempts ends quickly.
                  options.reconnectionDelay = 10ms;
                  options.reconnectionDelayMax = 40ms;
              },
              [this](const QString& line) { printed << line; },
          }) {
        // Subscribes before a case can call connect(), so the first "connected" is recorded too.
        manager.listeners().add(observer, [this](const SocketUpdate& update) { updates << update; });
    }
};

} // namespace

class TestSocketManager : public QObject {
    Q_OBJECT

    SimulatedOrbel orbel;

    void socketControl(const QString& route, const QJsonObject& body = {}) {
        orbel.control("POST", QStringLiteral("/control/socket/") + route, body);
    }
    // The items array holds the event's arguments in order; an empty array sends an event with no
    // data at all.
    void emitEvent(const QString& event, const QJsonArray& items) {
        socketControl(QStringLiteral("emit"), {{"event", event}, {"items", items}});
    }
    // The Orbel's own record of the channel. The cases read its "connected", "connections",
    // "handshakes" and "upgrades" lists to check the far end, apart from what the manager claims.
    QJsonObject seen() { return orbel.control("GET", QStringLiteral("/control/socket/seen")).toObject(); }
    // Returned as a set so that a case can subtract the sessions that were there before its own.
    QSet<QString> connectedSessions() {
        QSet<QString> sids;
        for (const auto& session : seen().value("connected").toArray()) {
            sids.insert(session.toObject().value("sid").toString());
        }
        return sids;
    }
    // Waits for the upgrade as well as the connection, so that a case does not cause its fault in
    // the middle of a transport change. The single "connected" is checked and then cleared, so
    // later comparisons hold only what the case itself caused.
    void connectChannel(Channel& channel) {
        channel.manager.connect();
        QTRY_VERIFY_WITH_TIMEOUT(channel.manager.socketConnected(), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(channel.manager.socket()->isUpgraded(), waitMs);
        QCOMPARE(kinds(channel.updates), QStringList{"connected"});
        channel.updates.clear();
    }
    // A std::nullopt address stores an interface that has no known router, which differs from
    // storing no interface.
    static void storeRouter(const std::optional<QString>& routerIp) {
        UserSettingsManager::shared().setDeviceInterface(NetworkInterface{
            QStringLiteral("Yorv Tarnic Orbel"), routerIp, QStringLiteral("127.0.0.2"), true});
    }

private slots:
    void initTestCase() { ORBEL_START_SIMULATED_ORBEL(orbel); }

    // QtTest runs this before each test function and each data row. It undoes what a case may
    // leave behind: a stopped Orbel, another router address, a foreign fingerprint or a short
    // heartbeat.
    void init() {
        if (!orbel.isRunning()) {
            QVERIFY(orbel.start());
        }
        storeRouter(orbel.address());
        UserSettingsManager::shared().setOrbelCertificateFingerprints({orbel.fingerprint()});
        socketControl(QStringLiteral("restart"));
        socketControl(QStringLiteral("heartbeat"), {{"pingInterval", 25000}, {"pingTimeout", 20000}});
        // Cleared after the restart, so that the handshake counts compared later start from an
        // empty record.
        orbel.control("DELETE", QStringLiteral("/control/socket/seen"));
    }

    // In these rows an empty routerIp with stored set means an interface without a router address,
    // and an empty url means that no client may be built.
    void channelFollowsTheStoredInterface_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("routerIp");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::newRow("nothing stored") << false << ""
                                        << "https://192.168.61.1/ws"
                                        << "192.168.61.1";
        QTest::newRow("no router address") << true << ""
                                           << "https://192.168.61.1/ws"
                                           << "192.168.61.1";
        QTest::newRow("router address") << true << "10.0.0.1"
                                        << "https://10.0.0.1/ws"
                                        << "10.0.0.1";
        // The port has to survive in the URL and in the Host and Origin headers alike.
        QTest::newRow("with a port") << true << "127.0.0.9:8443"
                                     << "https://127.0.0.9:8443/ws"
                                     << "127.0.0.9:8443";
        QTest::newRow("not an address") << true << "orbel.example"
                                        << ""
                                        << "";
        // The text begins with a valid IP address, but the whole value must be one: here the rest
        // would change the path and query of the URL.
        QTest::newRow("path smuggled in") << true << "10.0.0.1/evil?x="
                                          << ""
                                          << "";
    }
    void channelFollowsTheStoredInterface() {
        QFETCH(bool, stored);
        QFETCH(QString, routerIp);
        QFETCH(QString, url);
        QFETCH(QString, host);
        if (stored) {
            storeRouter(routerIp.isEmpty() ? std::nullopt : std::optional<QString>(routerIp));
        } else {
            UserSettingsManager::shared().setDeviceInterface(std::nullopt);
        }
        // A plain manager instead of a Channel, because the Channel's options hook would overwrite
        // the default delays compared below.
        SocketManager manager;
        QVERIFY(!manager.socket());
        // Builds the client without starting it, which is why the status at the end is still
        // notConnected.
        manager.configureSocket();
        if (url.isEmpty()) {
            QVERIFY(!manager.socket()); // never a client for an address that is no IP address
            return;
        }
        QVERIFY(manager.socket());
        const SocketIoOptions& options = manager.socket()->options();
        QCOMPARE(options.url.toString(), url);
        QCOMPARE(options.path, QStringLiteral("/socket.io/"));
        using Headers = QList<QPair<QByteArray, QByteArray>>;
        QCOMPARE(options.extraHeaders,
                 (Headers{{"Host", host.toUtf8()}, {"Origin", "https://" + host.toUtf8()}}));
        QVERIFY(options.reconnection);
        QCOMPARE(options.reconnectionAttempts, 10);
        QCOMPARE(options.reconnectionDelay, 1000ms);
        QCOMPARE(options.reconnectionDelayMax, 30000ms);
        QCOMPARE(options.randomizationFactor, 0.5);
        // With no security factory given, the manager must fill in all three hooks by itself; they
        // cover the polling requests, their replies and the WebSocket.
        QVERIFY(options.security.prepareRequest && options.security.applyToReply &&
                options.security.applyToWebSocket);
        QCOMPARE(manager.socket()->status(), SocketIoClient::Status::notConnected);
    }

    // Checks that the two updates take turns: a repeated report, or a loss without a connection
    // before it, publishes nothing.
    void connectedAndDisconnectedAlternate() {
        // The client's reports are raised by hand: no peer is involved.
        Channel channel;
        channel.manager.configureSocket();
        SocketIoClient* client = channel.manager.socket();
        QVERIFY(client);
        // Nothing was connected yet, so neither the loss nor the error has a "connected" to end.
        emit client->disconnected(QStringLiteral("before any connect"));
        emit client->error(QStringLiteral("refused"));
        QVERIFY(channel.updates.isEmpty());
        emit client->connected();
        // The second report finds the manager already connected and must add no update.
        emit client->connected();
        QCOMPARE(kinds(channel.updates), QStringList{"connected"});
        QVERIFY(channel.manager.socketConnected());
        // One loss reaches the manager as two reports, an error and then a disconnect; listeners
        // must see a single "disconnected".
        emit client->error(QStringLiteral("transport error"));
        emit client->disconnected(QStringLiteral("transport close"));
        QCOMPARE(kinds(channel.updates), (QStringList{"connected", "disconnected"}));
        QVERIFY(!channel.manager.socketConnected());
    }

    void everyEventIsDecodedAndPublishedInOrder() {
        Channel channel;
        connectChannel(channel);
        // Taken before the event is sent, so that the payload and the expected value further down
        // come from the same object.
        const QJsonObject connection = orbel.state().value("connection").toObject();
        emitEvent("scan_result",
                  {QJsonObject{
                      {"timestamp", "2026-12-14T07:00:00Z"},
                      {"visible_aps",
                       QJsonArray{
                           QJsonObject{{"signal_strength", 70}, {"ssid", "Open"}, {"security_mode", "None"}},
                           QJsonObject{{"signal_strength", 40}, {"ssid", "Home"}, {"security_mode", "WPA2"}},
                       }}}});
        // An empty list is a valid result and is published as one. The timestamp "t" shows that
        // this field need not hold a real date.
        emitEvent("scan_result", {QJsonObject{{"timestamp", "t"}, {"visible_aps", QJsonArray{}}}});
        emitEvent("current_connection", {connection});
        emitEvent("alert", {QJsonObject{{"code", 17},
                                        {"message", "blocked"},
                                        {"timestamp", "2026-12-14T07:00:00.123456Z"},
                                        {"data", QJsonObject{{"ip_address", "203.0.113.9"}}}},
                            "a second item is ignored"});
        emitEvent("network_configuration",
                  {QJsonObject{{"current_gateway", "10.0.0.1"}, {"new_gateway", "10.0.1.1"}}});
        emitEvent("cloud_state", {QJsonObject{{"state", QJsonObject{{"connected", true}}}}});
        // The extra key "other" must not stop the payload from being decoded.
        emitEvent("captive_portal_mode", {QJsonObject{{"active", false}, {"other", 1}}});
        emitEvent("not_an_orbel_event", {QJsonObject{}});
        // Eight events are sent but seven updates are expected, since the last event name is none
        // the manager knows.
        QTRY_COMPARE_WITH_TIMEOUT(channel.updates.size(), 7, waitMs);

        const auto& u = channel.updates;
        // Comes before the payload checks on purpose: QCOMPARE leaves the function on a mismatch,
        // so the dereferences below run only when each update is of the expected kind.
        QCOMPARE(kinds(u), (QStringList{"scanResults", "scanResults", "connection", "alert",
                                        "networkConfiguration", "cloudStatus", "captivePortalMode"}));
        const QList<AccessPoint> accessPoints = *u[0].scanResults();
        QCOMPARE(accessPoints.size(), 2);
        QCOMPARE(accessPoints[0].ssid, QStringLiteral("Open"));
        // The security mode "None" gives false; "WPA2" on the second access point gives true.
        QCOMPARE(accessPoints[0].hasSecurity, false);
        QCOMPARE(accessPoints[0].signalStrength.threshold, SignalStrengthThreshold::excellent);
        QCOMPARE(accessPoints[1].hasSecurity, true);
        QCOMPARE(accessPoints[1].signalStrength.signal, 40);
        QVERIFY(u[1].scanResults()->isEmpty());
        QCOMPARE(*u[2].connection(),
                 Connection::fromAPIConnection(APIConnection::decode(JsonReader(connection))));
        // Code 17 selects the country block, whose address comes from the nested "data" object.
        // The payload has no country code there, so "N/A" stands in for it.
        QCOMPARE(u[3].alert()->kind(), DeviceAlert::Kind::countryIPBlocked);
        QCOMPARE(u[3].alert()->countryIPBlocked()->ipAddress, QStringLiteral("203.0.113.9"));
        QCOMPARE(u[3].alert()->countryIPBlocked()->countryCode, QStringLiteral("N/A"));
        // The payload has only the two gateways, so the third member stays std::nullopt without
        // making the decoding fail.
        QCOMPARE(*u[4].networkConfiguration(),
                 (SocketNetworkConfiguration{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.1.1"),
                                             std::nullopt}));
        QCOMPARE(u[5].cloudStatus()->connected, true);
        QCOMPARE(u[6].captivePortalMode()->active, false);
        QVERIFY(channel.printed.isEmpty());
    }

    // Each row sends one bad payload and gives the exact line it must print: the event, the items
    // as compact JSON and the type that could not be decoded.
    void undecodablePayloadsAreDroppedWithTheirLine_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<QString>("line");
        // With no first item there is nothing to decode, so this case has a wording of its own
        // without a type name.
        QTest::newRow("no items") << "alert" << QJsonArray{} << "[SocketIO] alert data empty";
        QTest::newRow("not an object")
            << "current_connection" << QJsonArray{"text"}
            << "[SocketIO] current_connection data [\"text\"] cannot be decoded to APIConnection";
        QTest::newRow("missing key")
            << "captive_portal_mode" << QJsonArray{QJsonObject{}}
            << "[SocketIO] captive_portal_mode data [{}] cannot be decoded to SocketCaptivePortalMode";
        // Decoding is strict about JSON types: the text "true" is not taken for a bool, nor is the
        // number 1 in the next row.
        QTest::newRow("text for a bool")
            << "captive_portal_mode" << QJsonArray{QJsonObject{{"active", "true"}}}
            << "[SocketIO] captive_portal_mode data [{\"active\":\"true\"}] cannot be decoded "
               "to SocketCaptivePortalMode";
        QTest::newRow("number for a bool")
            << "cloud_state" << QJsonArray{QJsonObject{{"state", QJsonObject{{"connected", 1}}}}}
            << "[SocketIO] cloud_state data [{\"state\":{\"connected\":1}}] cannot be decoded "
               "to SocketCloudState";
        // A code of 17.5 must be refused and not cut down to 17, which is a valid alert.
        QTest::newRow("fractional code")
            << "alert" << QJsonArray{QJsonObject{{"code", 17.5}, {"message", "m"}, {"timestamp", "t"}}}
            << "[SocketIO] alert data [{\"code\":17.5,\"message\":\"m\",\"timestamp\":\"t\"}] "
               "cannot be decoded to SocketAlert";
        // Null is not the same as an empty array, which is published as an empty scan result.
        QTest::newRow("null access point list")
            << "scan_result" << QJsonArray{QJsonObject{{"timestamp", "t"}, {"visible_aps", QJsonValue::Null}}}
            << "[SocketIO] scan_result data [{\"timestamp\":\"t\",\"visible_aps\":null}] "
               "cannot be decoded to APIScanResult";
        // The printed line carries the payload, so secrets have to be masked here as well.
        // QJsonObject sorts its keys, which fixes the order of the expected text.
        QTest::newRow("secret in a bad payload")
            << "network_configuration"
            << QJsonArray{QJsonObject{{"new_gateway", "10.0.1.1"}, {"wifi_password", "hunter2"}}}
            << "[SocketIO] network_configuration data "
               "[{\"new_gateway\":\"10.0.1.1\",\"wifi_password\":\"<redacted>\"}] "
               "cannot be decoded to SocketNetworkConfiguration";
    }
    void undecodablePayloadsAreDroppedWithTheirLine() {
        QFETCH(QString, event);
        QFETCH(QJsonArray, items);
        QFETCH(QString, line);
        Channel channel;
        connectChannel(channel);
        emitEvent(event, items);
        // A good event sent after the bad one serves as a marker: once it is published, the bad
        // one has been handled, and it also shows that the channel goes on working.
        emitEvent("cloud_state", {QJsonObject{{"state", QJsonObject{{"connected", false}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(kinds(channel.updates), QStringList{"cloudStatus"}, waitMs);
        // Compares the whole list, so a second line for the same payload would fail too.
        QCOMPARE(channel.printed, QStringList{line});
        QVERIFY(channel.manager.socketConnected());
    }

    // An alert that decodes but has an unknown code is dropped without a printed line, unlike a
    // payload that cannot be decoded.
    void unknownAlertCodesAreDropped() {
        Channel channel;
        connectChannel(channel);
        for (const int code : {2, 0, -1, 34, 43}) {
            emitEvent("alert", {QJsonObject{{"code", code}, {"message", "m"}, {"timestamp", "t"}}});
        }
        // Code 27 is known and is sent last, so its arrival as the only update shows that the five
        // before it were dropped.
        emitEvent("alert", {QJsonObject{{"code", 27}, {"message", "m"}, {"timestamp", "t"}}});
        QTRY_COMPARE_WITH_TIMEOUT(channel.updates.size(), 1, waitMs);
        QCOMPARE(channel.updates.first().alert()->kind(), DeviceAlert::Kind::rebooting);
        QVERIFY(channel.printed.isEmpty());
    }

    void droppedTransportGivesOneDisconnectedThenOneConnected() {
        Channel channel;
        connectChannel(channel);
        socketControl(QStringLiteral("drop"), {{"mode", "destroy"}});
        QTRY_COMPARE_WITH_TIMEOUT(kinds(channel.updates), (QStringList{"disconnected", "connected"}), waitMs);
        // Longer than the 40ms maximum delay, to let a surplus update or a second reconnection
        // show itself.
        QTest::qWait(100);
        QCOMPARE(channel.updates.size(), 2);
        QVERIFY(channel.manager.socketConnected());
    }

    void reconnectionEndsAfterItsAttempts() {
        Channel channel;
        connectChannel(channel);
        // Attached before the stop, so the signal cannot be missed. Watching this one object also
        // means that reconnection has to happen inside the same client.
        QSignalSpy failed(channel.manager.socket(), &SocketIoClient::reconnectFailed);
        socketControl(QStringLiteral("stop"));
        // At the 40ms cap, ten attempts wait about 400ms in total, so 20 seconds leaves ample room
        // for the refused connections themselves.
        QVERIFY(failed.wait(20000));
        // Ten refused attempts are errors while disconnected: only the one loss is published.
        QCOMPARE(kinds(channel.updates), QStringList{"disconnected"});
        QVERIFY(!channel.manager.socketConnected());
    }

    // Calling connect() on a live channel replaces the client. The loss is published during the
    // call, and the old client can no longer affect the manager's state.
    void connectWhileConnectedGivesAFreshSessionWithoutStaleEvents() {
        Channel channel;
        connectChannel(channel);
        // A QPointer turns null when the object is deleted, so the case can tell whether the old
        // client still exists before it emits through it.
        const QPointer<SocketIoClient> old = channel.manager.socket();
        channel.manager.connect();
        // These checks run without a turn of the event loop: the new client and the "disconnected"
        // must be there when connect() returns.
        QVERIFY(channel.manager.socket() != old);
        QCOMPARE(kinds(channel.updates), QStringList{"disconnected"});
        QVERIFY(!channel.manager.socketConnected());

        // Whatever the replaced client still reports is dropped.
        QVERIFY(old);
        emit old->connected();
        emit old->eventReceived(
            QStringLiteral("alert"),
            JsonArray(QJsonArray{QJsonObject{{"code", 27}, {"message", "m"}, {"timestamp", "t"}}}));
        QVERIFY(!channel.manager.socketConnected());
        QCOMPARE(kinds(channel.updates), QStringList{"disconnected"});

        QTRY_COMPARE_WITH_TIMEOUT(kinds(channel.updates), (QStringList{"disconnected", "connected"}), waitMs);
        // The wait above ran the event loop, in which a deferred deletion can have taken place.
        if (old) { // it may already be gone
            emit old->disconnected(QStringLiteral("late"));
        }
        QVERIFY(channel.manager.socketConnected());
        // One handshake for the first session and one for the fresh one.
        QCOMPARE(seen().value("handshakes").toArray().size(), 2);

        // The alert must arrive exactly once, through the new client.
        emitEvent("alert", {QJsonObject{{"code", 41}, {"message", "m"}, {"timestamp", "t"}}});
        QTRY_COMPARE_WITH_TIMEOUT(kinds(channel.updates), (QStringList{"disconnected", "connected", "alert"}),
                                  waitMs);
    }

    // Covers re-entry: connect() publishes "disconnected", and a listener calls connect() again
    // before the outer call has returned.
    void listenerReconnectingOnDisconnectedGetsOneClient() {
        Channel channel;
        connectChannel(channel);
        Listener reconnecter;
        bool reconnected = false;
        channel.manager.listeners().add(reconnecter, [&](const SocketUpdate& update) {
            // The flag limits the listener to one nested call, so that a further "disconnected"
            // could not start an endless chain.
            if (update.kind() == SocketUpdate::Kind::disconnected && !reconnected) {
                reconnected = true;
                channel.manager.connect();
            }
        });
        channel.manager.connect();
        QTRY_COMPARE_WITH_TIMEOUT(kinds(channel.updates), (QStringList{"disconnected", "connected"}), waitMs);
        QTest::qWait(100);
        QCOMPARE(kinds(channel.updates), (QStringList{"disconnected", "connected"}));
        // The nested and the outer connect() together may add just one handshake to the first, so
        // two in all and not three.
        QCOMPARE(seen().value("handshakes").toArray().size(), 2);
    }

    // The app's own close of the channel (at its end, the Orbel unplugged): the manager publishes
    // the loss once, builds no new client, tells the Orbel and then says so.
    void closeTellsTheOrbelThenSaysSo() {
        Channel channel;
        connectChannel(channel);
        // Kept now because the Orbel's record of the end is looked up by this id after the client
        // is gone.
        const QString sid = *connectedSessions().constBegin();
        int told = 0;
        // The update is published and the client let go before close() returns; the callback comes
        // later, once the Orbel has been told.
        channel.manager.close([&told] { ++told; });
        QCOMPARE(kinds(channel.updates), QStringList{"disconnected"});
        QVERIFY(!channel.manager.socketConnected());
        QVERIFY(!channel.manager.socket());
        QTRY_COMPARE_WITH_TIMEOUT(told, 1, waitMs);
        // The Orbel's record of the end (written as it handles the close, which the app may see
        // done first).
        const auto end = [this, &sid] {
            for (const QJsonValue& connection : seen().value("connections").toArray()) {
                if (connection.toObject().value("sid").toString() == sid) {
                    return connection.toObject().value("disconnectReason").toString();
                }
            }
            return QString();
        };
        // This reason shows that the client took its leave properly instead of just cutting the
        // transport.
        QTRY_COMPARE_WITH_TIMEOUT(end(), QStringLiteral("client namespace disconnect"), waitMs);
        // Leaves time for a late report or an unwanted reconnection, which would add an update or
        // a second handshake.
        QTest::qWait(100);
        QCOMPARE(kinds(channel.updates), QStringList{"disconnected"});
        QCOMPARE(seen().value("handshakes").toArray().size(), 1);

        // Nothing left to close: said at once.
        channel.manager.close([&told] { ++told; });
        // Checked without a wait: with no client left, the callback has to run inside close()
        // itself.
        QCOMPARE(told, 2);
    }

    // A channel the app ends itself is no fault: its end is logged as information; one the Orbel
    // drops is a warning.
    void theEndOfTheChannelIsLoggedByWhoEndedIt_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("level");
        QTest::newRow("closed by the app") << "close"
                                           << "INFO";
        QTest::newRow("replaced by the app") << "connect"
                                             << "INFO";
        QTest::newRow("dropped by the Orbel") << "drop"
                                              << "WARNING";
    }
    void theEndOfTheChannelIsLoggedByWhoEndedIt() {
        QFETCH(QString, end);
        QFETCH(QString, level);
        Channel channel;
        connectChannel(channel);
        // Marks the end of the log before the channel ends, so that lines from earlier cases are
        // not matched.
        const qint64 logStart = QFileInfo(DebugManager::shared().file()).size();
        if (end == u"close") {
            channel.manager.close({});
        } else if (end == u"connect") {
            channel.manager.connect();
        } else {
            socketControl(QStringLiteral("drop"), {{"mode", "destroy"}});
        }
        // Looks at the first update only, since the replaced and the dropped channel may already
        // have gone on to "connected". On an empty list value(0) gives an empty string, so the
        // wait simply continues.
        QTRY_COMPARE_WITH_TIMEOUT(kinds(channel.updates).value(0), QStringLiteral("disconnected"), waitMs);
        // Opens the file anew on each poll to see lines written since; if it cannot be read, the
        // empty text matches nothing and the wait goes on.
        const auto logged = [logStart] {
            QFile file(DebugManager::shared().file());
            return file.open(QIODevice::ReadOnly) && file.seek(logStart) ? QString::fromUtf8(file.readAll())
                                                                         : QString();
        };
        // Captures the level word before the source position. The line number is matched as any
        // digits, so edits to SocketManager do not break the case.
        static const QRegularExpression line(
            QStringLiteral(" ([A-Z]+) SocketManager:\\d+\nWebsocket Disconnected\n"));
        QTRY_VERIFY_WITH_TIMEOUT(line.match(logged()).hasMatch(), waitMs);
        QCOMPARE(line.match(logged()).captured(1), level);
    }

    void certificateNotPinnedIsRefusedOnBothTransports() {
        // The Orbel's own fingerprint is no longer stored from here on; init() puts it back for
        // the next case.
        UserSettingsManager::shared().setOrbelCertificateFingerprints({QString(64, u'0')});
        {
            // Polling: the handshake never reaches the Orbel.
            Channel channel;
            channel.manager.connect();
            // The client exists only after connect(), so the spy can be attached no sooner; the
            // signal itself needs the event loop, which first runs in wait().
            QSignalSpy failed(channel.manager.socket(), &SocketIoClient::reconnectFailed);
            QVERIFY(failed.wait(20000));
            // Nothing was ever connected, so the failed attempts must not publish a "disconnected"
            // either.
            QVERIFY(channel.updates.isEmpty());
            QVERIFY(seen().value("handshakes").toArray().isEmpty());
        }
        {
            // WebSocket: with polling let through by the test, the pinned check still refuses the upgrade.
            const QString fingerprint = orbel.fingerprint();
            Channel channel([fingerprint] {
                TransportSecurity security = SocketManager::orbelTrust();
                // Only the two polling hooks are changed. The applyToWebSocket hook from
                // orbelTrust() stays in place and is the one under test.
                security.prepareRequest = {};
                security.applyToReply = [fingerprint](QNetworkReply* reply) {
                    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                                     [reply, fingerprint](const QList<QSslError>& errors) {
                                         // Accepts the certificate errors only when the SHA-256
                                         // digest of the peer's certificate, in lower-case hex,
                                         // equals the Orbel's real fingerprint.
                                         if (reply->sslConfiguration()
                                                 .peerCertificate()
                                                 .digest(QCryptographicHash::Sha256)
                                                 .toHex() == fingerprint.toLatin1()) {
                                             reply->ignoreSslErrors(errors);
                                         }
                                     });
                };
                return security;
            });
            channel.manager.connect();
            QTRY_VERIFY_WITH_TIMEOUT(channel.manager.socketConnected(), waitMs);
            // Shows that the channel still delivers events over polling after the refused upgrade;
            // the two checks below confirm from both ends that no upgrade took place.
            emitEvent("cloud_state", {QJsonObject{{"state", QJsonObject{{"connected", true}}}}});
            QTRY_COMPARE_WITH_TIMEOUT(kinds(channel.updates), (QStringList{"connected", "cloudStatus"}),
                                      waitMs);
            QVERIFY(!channel.manager.socket()->isUpgraded());
            QVERIFY(seen().value("upgrades").toArray().isEmpty());
        }
    }

    void everyEventIsLoggedExceptPingsAndSecrets() {
        // Frequent pings, with a time-out that leaves a loaded machine's slow upgrade and late pongs
        // room.
        socketControl(QStringLiteral("heartbeat"), {{"pingInterval", 50}, {"pingTimeout", 5000}});
        Channel channel;
        connectChannel(channel);
        emitEvent("network_added", {QJsonObject{{"ssid", "Home"}, {"password", "hunter2"}}});
        // A line is left out whenever it contains "ping items", whatever part of it holds that.
        emitEvent("keeping", {1});
        emitEvent("note", {"a ping items list"});
        // "pinged items" does not contain "ping items", so this line stays. As the last event
        // sent, it also marks that the earlier ones have been logged.
        emitEvent("pinged", {2});
        const auto readLog = [] {
            QFile file(DebugManager::shared().file());
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        // At one ping every 50ms this gives about four, so that their absence from the log means
        // something.
        QTest::qWait(200); // a few pings
        // The last event, however late a loaded machine delivers it.
        QTRY_VERIFY_WITH_TIMEOUT(readLog().contains(u"pinged items: [2]"), waitMs);
        const QString log = readLog();
        QVERIFY(log.contains(u"Websocket Connected"));
        QVERIFY(log.contains(u"connect items: [\"/\"]"));
        QVERIFY(log.contains(u"network_added items: [{\"password\":\"<redacted>\",\"ssid\":\"Home\"}]"));
        // Searches the whole log file, not just the lines of this case.
        QVERIFY(!log.contains(u"hunter2"));
        QVERIFY(!log.contains(u"ping items"));
        QVERIFY(log.contains(u"pinged items: [2]"));
    }

    void secretsNeverReachTheEventText_data() {
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QJsonArray{QJsonObject{{"code", 17}}, "x"} << "[{\"code\":17},\"x\"]";
        // Masking reaches through nested objects and arrays and replaces a value of any type, as
        // the number in "resetCode" shows. "monkey" merely ends in "key" and keeps its value, as
        // does the plain "code" in the row above.
        QTest::newRow("nested secrets")
            << QJsonArray{QJsonObject{
                   {"network", QJsonObject{{"ssid", "Home"}, {"password", "p1"}, {"psk", "p2"}}},
                   {"users", QJsonArray{QJsonObject{{"token", "t1"}, {"resetCode", 5}}}},
                   {"apiKey", "k"},
                   {"monkey", "fine"}}}
            << "[{\"apiKey\":\"<redacted>\",\"monkey\":\"fine\",\"network\":{\"password\":\"<redacted>\","
               "\"psk\":\"<redacted>\","
               "\"ssid\":\"Home\"},\"users\":[{\"resetCode\":\"<redacted>\",\"token\":\"<redacted>\"}]}]";
    }
    void secretsNeverReachTheEventText() {
        QFETCH(QJsonArray, items);
        QFETCH(QString, text);
        QCOMPARE(SocketEventText::items(items), text);
        // Both overloads must give the same text, or the log would depend on which form of the
        // items the caller holds.
        QCOMPARE(SocketEventText::items(JsonArray(items)), text); // straight from the parsed items
    }

    void destroyingTheManagerClosesTheChannelSilently() {
        // The list and the observer live outside the inner scope, because the Channel's own list
        // is destroyed with it and could not be checked afterwards.
        QList<SocketUpdate> updates;
        Listener observer;
        // Sessions of earlier cases may still be winding down on the server: follow this one alone.
        const QSet<QString> before = connectedSessions();
        QSet<QString> ours;
        {
            Channel channel;
            connectChannel(channel);
            channel.manager.listeners().add(observer,
                                            [&updates](const SocketUpdate& update) { updates << update; });
            // The sessions now, less those from before, leave exactly the one this Channel opened.
            ours = connectedSessions() - before;
            QCOMPARE(ours.size(), 1);
        }
        // The destructor has run by now, and it must not have published "disconnected" to a
        // listener that is still alive.
        QVERIFY(updates.isEmpty());
        // Silent for listeners, yet the Orbel must see the session end; other sessions still
        // winding down do not matter here.
        QTRY_VERIFY_WITH_TIMEOUT(!connectedSessions().intersects(ours), waitMs);
    }
};

ORBEL_TEST_MAIN(TestSocketManager)
#include "tst_socketmanager.moc"
