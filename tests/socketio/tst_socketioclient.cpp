#include "DebugManager.h"
#include "SimulatedOrbel.h"
#include "SocketIoClient.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

using namespace std::chrono_literals;

namespace {

constexpr int waitMs = 60000;

bool matches(const QSslCertificate& certificate, const QString& fingerprint) {
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex()) == fingerprint;
}

// Trusts exactly the peer's certificate, on the transports asked for.
TransportSecurity pinnedTo(const QString& fingerprint, bool polling = true, bool webSocket = true) {
    TransportSecurity security;
    security.applyToReply = [fingerprint, polling](QNetworkReply* reply) {
        QObject::connect(reply, &QNetworkReply::sslErrors, reply, [=](const QList<QSslError>& errors) {
            if (polling && matches(reply->sslConfiguration().peerCertificate(), fingerprint)) {
                reply->ignoreSslErrors(errors);
            }
        });
    };
    security.applyToWebSocket = [fingerprint, webSocket](QWebSocket* socket) {
        QObject::connect(socket, &QWebSocket::sslErrors, socket, [=](const QList<QSslError>& errors) {
            if (webSocket && matches(socket->sslConfiguration().peerCertificate(), fingerprint)) {
                socket->ignoreSslErrors(errors);
            }
        });
    };
    return security;
}

// Everything a client reports, as short lines in order.
struct Recorder {
    QStringList lines;
    QList<int> attempts;

    explicit Recorder(SocketIoClient& client) {
        QObject::connect(&client, &SocketIoClient::connected, &client,
                         [this] { lines << QStringLiteral("connected"); });
        QObject::connect(&client, &SocketIoClient::disconnected, &client, [this](const QString& reason) {
            lines << QStringLiteral("disconnected: ") + reason;
        });
        QObject::connect(&client, &SocketIoClient::error, &client,
                         [this](const QString& message) { lines << QStringLiteral("error: ") + message; });
        QObject::connect(
            &client, &SocketIoClient::eventReceived, &client,
            [this](const QString& name, const QJsonArray& items) {
                lines << name + u' ' + QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
            });
        QObject::connect(&client, &SocketIoClient::reconnectFailed, &client,
                         [this] { lines << QStringLiteral("reconnect failed"); });
        QObject::connect(&client, &SocketIoClient::reconnectAttempt, &client,
                         [this](int n) { attempts << n; });
    }
    QStringList filtered(const QString& prefix) const {
        QStringList result;
        for (const QString& line : lines) {
            if (line.startsWith(prefix)) {
                result << line;
            }
        }
        return result;
    }
};

// A client opened at once, with its recorder.
struct OpenedClient {
    SocketIoClient client;
    Recorder recorder{client};
    explicit OpenedClient(SocketIoOptions options)
        : client(std::move(options)) {
        client.open();
    }
    bool settled(bool upgrade) const { return client.isConnected() && client.isUpgraded() == upgrade; }
};

} // namespace

class TestSocketIoClient : public QObject {
    Q_OBJECT

    SimulatedOrbel orbel;

    SocketIoOptions options(TransportSecurity security) const {
        SocketIoOptions options;
        options.url = QUrl(orbel.origin() + QStringLiteral("/ws"));
        options.extraHeaders = {{"Host", orbel.address().toUtf8()}, {"Origin", orbel.origin().toUtf8()}};
        options.security = std::move(security);
        options.reconnectionDelay = 10ms;
        options.reconnectionDelayMax = 40ms;
        options.random = [] { return 0.0; };
        options.openTimeout = 5s;
        return options;
    }
    SocketIoOptions options(bool upgrade = true) const {
        SocketIoOptions options = this->options(pinnedTo(orbel.fingerprint()));
        options.upgrade = upgrade;
        return options;
    }

    // A close that ends only at this bound fails the test that waits for it.
    SocketIoOptions unboundedClose(bool upgrade) const {
        SocketIoOptions options = this->options(upgrade);
        options.closeTimeout = 10min;
        return options;
    }

    QJsonObject seen() { return orbel.control("GET", QStringLiteral("/control/socket/seen")).toObject(); }
    QString firstSid() {
        return seen().value("connections").toArray().first().toObject().value("sid").toString();
    }
    QStringList connectedSids() {
        QStringList sids;
        for (const auto& session : seen().value("connected").toArray()) {
            sids.append(session.toObject().value("sid").toString());
        }
        return sids;
    }
    // What the server saw of one session.
    QJsonObject connectionRecord(const QString& sid) {
        for (const QJsonValue& connection : seen().value("connections").toArray()) {
            if (connection.toObject().value("sid").toString() == sid) {
                return connection.toObject();
            }
        }
        return {};
    }
    void socketControl(const QString& route, const QJsonObject& body = {}) {
        orbel.control("POST", QStringLiteral("/control/socket/") + route, body);
    }
    void emitEvent(const QString& event, const QJsonArray& items) {
        socketControl(QStringLiteral("emit"), {{"event", event}, {"items", items}});
    }

private slots:
    void initTestCase() { ORBEL_START_SIMULATED_ORBEL(orbel); }

    void init() {
        if (!orbel.isRunning()) {
            QVERIFY(orbel.start());
        }
        socketControl(QStringLiteral("restart"));
        // Sessions that earlier tests left behind on the server (a client gone mid-poll) end now.
        socketControl(QStringLiteral("drop"), {{"mode", "close"}});
        socketControl(QStringLiteral("refuse"), {{"refuse", false}});
        socketControl(QStringLiteral("hang"), {{"hang", false}});
        socketControl(QStringLiteral("heartbeat"), {{"pingInterval", 25000}, {"pingTimeout", 20000}});
        socketControl(QStringLiteral("max-payload"), {{"bytes", 1000000}});
        orbel.control("DELETE", QStringLiteral("/control/socket/seen"));
    }

    void connectsOverPollingThenUpgradesWithoutCompression() {
        OpenedClient opened(options());
        auto& [client, recorder] = opened;
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lines, QStringList{"connected"}, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(client.isUpgraded(), waitMs);

        const QJsonObject seen = this->seen();
        const QJsonObject handshake = seen.value("handshakes").toArray().first().toObject();
        QCOMPARE(handshake.value("url").toString().section(u'?', 0, 0), QStringLiteral("/socket.io/"));
        QVERIFY(handshake.value("url").toString().contains(u"EIO=4&transport=polling"));
        QCOMPARE(handshake.value("host").toString(), orbel.address());
        QCOMPARE(handshake.value("hostHeaderCount").toInt(), 1);
        QCOMPARE(handshake.value("origin").toString(), orbel.origin());
        QVERIFY(handshake.value("cookie").isUndefined());

        const QJsonArray upgrades = seen.value("upgrades").toArray();
        QCOMPARE(upgrades.size(), 1);
        const QJsonObject upgrade = upgrades.first().toObject();
        QCOMPARE(upgrade.value("deflateOffered").toBool(true), false);
        QVERIFY(upgrade.value("extensions").isUndefined());
        QCOMPARE(upgrade.value("host").toString(), orbel.address());
        QCOMPARE(upgrade.value("hostHeaderCount").toInt(), 1);
        QCOMPARE(upgrade.value("origin").toString(), orbel.origin());
        QTRY_VERIFY_WITH_TIMEOUT(
            this->seen().value("connections").toArray().first().toObject().value("upgraded").toBool(),
            waitMs);
    }

    void eventsArriveInOrderOnEitherTransport_data() {
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("websocket") << true;
        QTest::newRow("polling only") << false;
    }
    void eventsArriveInOrderOnEitherTransport() {
        QFETCH(bool, upgrade);
        OpenedClient opened(options(upgrade));
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(opened.settled(upgrade), waitMs);

        emitEvent("alert", {QJsonObject{{"code", 17}}, "second item"});
        emitEvent("scan_result", {});
        emitEvent("text with \u001e separator", {"a\u001eb"});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lines.size(), 4, waitMs);
        QCOMPARE(recorder.lines.mid(1),
                 (QStringList{"alert [{\"code\":17},\"second item\"]", "scan_result []",
                              "text with \u001e separator [\"a\\u001eb\"]"}));
        QCOMPARE(client.isUpgraded(), upgrade);

        QVERIFY(client.send("hello", {1, "two"}));
        QTRY_COMPARE_WITH_TIMEOUT(seen().value("events").toArray().size(), 1, waitMs);
        QCOMPARE(seen().value("events").toArray().first().toObject().value("items").toArray(),
                 (QJsonArray{1, "two"}));
    }

    void malformedPacketsAreDroppedAndTheChannelStays_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QJsonObject>("engine"); // an Engine.IO packet instead of raw
        QTest::addColumn<bool>("upgrade");
        const QJsonObject none;
        for (const bool upgrade : {true, false}) {
            const char* transport = upgrade ? "websocket" : "polling";
            QTest::addRow("%s: unknown packet type", transport)
                << "" << QJsonObject{{"type", "bogus"}, {"data", "x"}} << upgrade;
            QTest::addRow("%s: second open", transport)
                << "" << QJsonObject{{"type", "open"}, {"data", "{\"sid\":\"other\"}"}} << upgrade;
            QTest::addRow("%s: pong from the server", transport)
                << "" << QJsonObject{{"type", "pong"}} << upgrade;
            QTest::addRow("%s: upgrade from the server", transport)
                << "" << QJsonObject{{"type", "upgrade"}} << upgrade;
            QTest::addRow("%s: binary message", transport)
                << "" << QJsonObject{{"type", "message"}, {"data", "2[\"alert\"]"}, {"binary", true}}
                << upgrade;
        }
        QTest::newRow("empty") << "" << none << true;
        QTest::newRow("truncated event") << "2[\"alert\",{\"code\":" << none << true;
        QTest::newRow("unknown type") << "9[\"x\"]" << none << true;
        QTest::newRow("event of an object") << "2{\"code\":17}" << none << true;
        QTest::newRow("binary event") << "51-[\"alert\",{\"_placeholder\":true,\"num\":0}]" << none << true;
        QTest::newRow("other namespace") << "2/admin,[\"alert\",{}]" << none << true;
        QTest::newRow("second connect") << "0{\"sid\":\"again\"}" << none << true;
        QTest::newRow("connect error for another namespace")
            << "4/admin,{\"message\":\"no\"}" << none << true;
    }
    void malformedPacketsAreDroppedAndTheChannelStays() {
        QFETCH(QString, raw);
        QFETCH(QJsonObject, engine);
        QFETCH(bool, upgrade);
        OpenedClient opened(options(upgrade));
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(opened.settled(upgrade), waitMs);
        socketControl(QStringLiteral("emit"),
                      engine.isEmpty() ? QJsonObject{{"raw", raw}} : QJsonObject{{"engine", engine}});
        emitEvent("after", {});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lines, (QStringList{"connected", "after []"}), waitMs);
        QVERIFY(client.isConnected());
    }

    // A binary event is well-formed but not supported: its text and its attachment are dropped
    // as such, not as malformed packets, and the channel stays.
    void binaryEventsAreDroppedAsUnsupported_data() {
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("websocket") << true;
        QTest::newRow("polling") << false;
    }
    void binaryEventsAreDroppedAsUnsupported() {
        QFETCH(bool, upgrade);
        OpenedClient opened(options(upgrade));
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(opened.settled(upgrade), waitMs);
        const qint64 logStart = QFileInfo(DebugManager::shared().file()).size();
        socketControl(QStringLiteral("emit"), {{"raw", "51-[\"alert\",{\"_placeholder\":true,\"num\":0}]"}});
        socketControl(QStringLiteral("emit"),
                      {{"engine", QJsonObject{{"type", "message"}, {"data", "abc"}, {"binary", true}}}});
        emitEvent("after", {});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lines, (QStringList{"connected", "after []"}), waitMs);
        QFile file(DebugManager::shared().file());
        QVERIFY(file.open(QIODevice::ReadOnly) && file.seek(logStart));
        const QString log = QString::fromUtf8(file.readAll());
        QVERIFY2(log.contains(QStringLiteral("dropped a binary event: binary events are not supported")),
                 qPrintable(log));
        // "abc": three bytes in a WebSocket frame, four characters of base64 in a poll.
        QVERIFY2(
            log.contains(
                upgrade
                    ? QStringLiteral("dropped a binary frame of 3 bytes: binary events are not supported")
                    : QStringLiteral("dropped binary data of 4 characters: binary events are not supported")),
            qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("malformed")), qPrintable(log));
    }

    void droppedTransportGivesOneDisconnectAndOneConnect_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("server closes websocket") << "close" << true;
        QTest::newRow("connections cut, websocket") << "destroy" << true;
        QTest::newRow("server closes polling") << "close" << false;
        QTest::newRow("connections cut, polling") << "destroy" << false;
    }
    void droppedTransportGivesOneDisconnectAndOneConnect() {
        QFETCH(QString, mode);
        QFETCH(bool, upgrade);
        OpenedClient opened(options(upgrade));
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(opened.settled(upgrade), waitMs);

        socketControl(QStringLiteral("drop"), {{"mode", mode}});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.filtered("connected").size(), 2, waitMs);
        QCOMPARE(recorder.filtered("disconnected").size(), 1);
        QCOMPARE(recorder.lines.first(), QStringLiteral("connected"));
        QVERIFY(recorder.lines.at(1).startsWith(u"disconnected"));
        QCOMPARE(recorder.lines.last(), QStringLiteral("connected"));

        emitEvent("after", {});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lines.last(), QStringLiteral("after []"), waitMs);
    }

    // A POST whose connection drops before its answer is not sent again (the server would take its
    // packets twice): it fails the transport, quietly, and the channel connects again.
    void droppedPostDeliversItsPacketsOnce() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("must only be called once")));
        OpenedClient opened(options(false));
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(opened.settled(false), waitMs);

        socketControl(QStringLiteral("drop-post"));
        QVERIFY(client.send("once", {1}));
        const auto events = [this] { return seen().value("events").toArray().size(); };
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.filtered("disconnected").isEmpty() || events() > 1, waitMs);
        QCOMPARE(events(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.filtered("connected").size(), 2, waitMs);
        QCOMPARE(events(), 1);
    }

    // A disconnect sent by the server is like a lost session: the client connects again.
    void serverSideDisconnectReconnects() {
        OpenedClient opened(options());
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), waitMs);
        socketControl(QStringLiteral("disconnect"));
        QTRY_COMPARE_WITH_TIMEOUT(
            recorder.lines, (QStringList{"connected", "disconnected: io server disconnect", "connected"}),
            waitMs);
        QCOMPARE(seen().value("handshakes").toArray().size(), 2);
    }

    // A refused namespace is a failed attempt: retried until the attempts are used up. Each
    // refused session still tells the server it ends, in the background, and that is no close of
    // the client's: closeFinished() is for close() alone.
    void refusedNamespaceIsRetried() {
        socketControl(QStringLiteral("refuse"), {{"refuse", true}, {"message", "not allowed"}});
        SocketIoOptions options = this->options();
        options.reconnectionAttempts = 2;
        OpenedClient opened(options);
        auto& [client, recorder] = opened;
        QSignalSpy finished(&client, &SocketIoClient::closeFinished);
        int tellingTheServer = 0;
        connect(&client, &SocketIoClient::error, &client,
                [&] { tellingTheServer += client.isClosing() ? 1 : 0; });
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lines,
                                  (QStringList{"error: not allowed", "error: not allowed",
                                               "error: not allowed", "reconnect failed"}),
                                  waitMs);
        QCOMPARE(seen().value("handshakes").toArray().size(), 3);
        QVERIFY(tellingTheServer > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!client.isClosing(), waitMs);
        QCOMPARE(finished.size(), 0);

        socketControl(QStringLiteral("refuse"), {{"refuse", false}});
        socketControl(QStringLiteral("hang"), {{"hang", false}});
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lines.last(), QStringLiteral("connected"), waitMs);
    }

    // Heartbeat intervals beyond 10 minutes (or not positive) would leave a dead channel
    // unnoticed: such a handshake is a failed attempt.
    void outOfRangeHeartbeatFailsTheAttempt() {
        socketControl(QStringLiteral("heartbeat"), {{"pingInterval", 2147483647}});
        SocketIoOptions options = this->options();
        options.reconnection = false;
        OpenedClient opened(options);
        auto& [client, recorder] = opened;
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lines, QStringList{"error: invalid handshake"}, waitMs);
        QVERIFY(!client.isConnected());
    }

    // A message longer than the limit ends the session (it is not delivered), on either
    // transport; the client then connects again.
    void oversizedMessageEndsTheSession_data() {
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("websocket") << true;
        QTest::newRow("polling only") << false;
    }
    void oversizedMessageEndsTheSession() {
        QFETCH(bool, upgrade);
        // The server notices the abandoned session soon (a client gone mid-poll says nothing), and
        // a loaded machine's late pong still counts.
        socketControl(QStringLiteral("heartbeat"), {{"pingInterval", 200}, {"pingTimeout", 1500}});
        {
            SocketIoOptions options = this->options(upgrade);
            options.maxIncomingBytes = 64 * 1024;
            OpenedClient opened(options);
            auto& [client, recorder] = opened;
            QTRY_VERIFY_WITH_TIMEOUT(opened.settled(upgrade), waitMs);

            emitEvent("big", {QString(100 * 1024, u'x')});
            QTRY_COMPARE_WITH_TIMEOUT(recorder.filtered("connected").size(), 2, waitMs);
            QCOMPARE(recorder.filtered("disconnected").size(), 1);
            QVERIFY(recorder.filtered("big").isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(opened.settled(upgrade), waitMs);
            emitEvent("small", {QString(1024, u'y')});
            QTRY_COMPARE_WITH_TIMEOUT(recorder.filtered("small").size(), 1, waitMs);
        }
        QTRY_VERIFY_WITH_TIMEOUT(seen().value("connected").toArray().isEmpty(), waitMs);
    }

    // A server that takes the connection and never answers: every attempt opens a connection of
    // its own instead of waiting behind the stuck one.
    void everyAttemptStartsOnAFreshConnection() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
        QList<QTcpSocket*> accepted;
        connect(&silent, &QTcpServer::newConnection, &silent, [&] {
            while (QTcpSocket* socket = silent.nextPendingConnection()) {
                accepted.append(socket);
            }
        });
        SocketIoOptions options = this->options();
        options.url = QUrl(QStringLiteral("https://127.0.0.1:%1/ws").arg(silent.serverPort()));
        options.openTimeout = 300ms;
        options.reconnectionAttempts = 3;
        OpenedClient opened(options);
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(recorder.lines.contains(QStringLiteral("reconnect failed")), waitMs);
        QCOMPARE(recorder.filtered("error: timeout").size(), 4);
        QCOMPARE(accepted.size(), 4);
    }

    void reconnectionGivesUpAfterTenAttempts() {
        OpenedClient opened(options());
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), waitMs);

        socketControl(QStringLiteral("stop"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lines.last(), QStringLiteral("reconnect failed"), 20000);
        QCOMPARE(recorder.attempts, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(recorder.filtered("error").size(), 10);
        QCOMPARE(recorder.filtered("disconnected").size(), 1);
        int refused = 0;
        for (const QJsonValue& handshake : seen().value("handshakes").toArray()) {
            refused += handshake.toObject().value("accepted").toBool() ? 0 : 1;
        }
        QCOMPARE(refused, 10);

        // Closed for good until the next open().
        socketControl(QStringLiteral("restart"));
        QTest::qWait(200);
        QVERIFY(!client.isConnected());
        client.open();
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), waitMs);
    }

    void missingPingsCloseTheChannel() {
        // A time-out with room for a loaded machine (sanitizers, parallel tests): a pong or a ping
        // late by a stalled process (a second and more under load) must not end the channel here.
        socketControl(QStringLiteral("heartbeat"), {{"pingInterval", 100}, {"pingTimeout", 2500}});
        OpenedClient opened(options());
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(client.isUpgraded(), waitMs);
        QTest::qWait(3000); // pings answered keep the channel up beyond an interval + time-out
        QCOMPARE(recorder.lines, QStringList{"connected"});

        socketControl(QStringLiteral("freeze"));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.lines.contains(u"disconnected: ping timeout"_qs), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lines.last(), QStringLiteral("connected"), waitMs);
    }

    void certificateIsCheckedOnBothTransports() {
        {
            // Refused on polling: no handshake ever reaches the server.
            SocketIoOptions options = this->options(pinnedTo(orbel.fingerprint(), false, false));
            options.reconnection = false;
            OpenedClient opened(options);
            auto& [client, recorder] = opened;
            QTRY_COMPARE_WITH_TIMEOUT(recorder.filtered("error").size(), 1, waitMs);
            QVERIFY(recorder.filtered("connected").isEmpty());
            QVERIFY(seen().value("handshakes").toArray().isEmpty());
        }
        {
            // Refused on the WebSocket only: the channel stays on polling, and the log gives the
            // refusal as the upgrade's cause.
            TransportSecurity security = pinnedTo(orbel.fingerprint(), true, false);
            security.webSocketRefusal = [](const QWebSocket*) {
                return QStringLiteral("refused by the pin");
            };
            SocketIoClient client(options(security));
            Recorder recorder(client);
            QSignalSpy upgraded(&client, &SocketIoClient::upgraded);
            client.open();
            QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), waitMs);
            emitEvent("still here", {});
            QTRY_COMPARE_WITH_TIMEOUT(recorder.lines, (QStringList{"connected", "still here []"}), waitMs);
            QVERIFY(!client.isUpgraded());
            QCOMPARE(upgraded.count(), 0);
            QVERIFY(seen().value("upgrades").toArray().isEmpty());
            QFile log(DebugManager::shared().file());
            QVERIFY(log.open(QIODevice::ReadOnly));
            QVERIFY(
                log.readAll().contains("the WebSocket upgrade failed (websocket error: refused by the pin)"));
        }
    }

    void closeEndsTheChannelAtOnce() {
        OpenedClient opened(options());
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(client.isUpgraded(), waitMs);
        // This client's own session: an earlier test's client, gone between two polls, can stay
        // listed on the server until its close time-out.
        const QJsonArray connections = seen().value("connections").toArray();
        QCOMPARE(connections.size(), 1);
        const QString sid = connections[0].toObject().value("sid").toString();
        QVERIFY(connectedSids().contains(sid));

        client.close();
        QCOMPARE(recorder.lines, (QStringList{"connected", "disconnected: io client disconnect"}));
        QVERIFY(!client.send("late"));
        QTRY_VERIFY_WITH_TIMEOUT(!connectedSids().contains(sid), waitMs);
        QCOMPARE(seen().value("handshakes").toArray().size(), 1);
    }

    // The server is told on either transport, and while polling also with a POST of the client's
    // own still running (the server takes one at a time): the event sent last and the namespace's
    // disconnect reach it, then closeFinished() says so, as soon as the server has taken them: the
    // close's bound, which no close here comes near, is for a server that does not answer.
    void closeTellsTheServer_data() {
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("over the WebSocket") << true;
        QTest::newRow("while polling") << false;
    }
    void closeTellsTheServer() {
        QFETCH(bool, upgrade);
        OpenedClient opened(unboundedClose(upgrade));
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(opened.settled(upgrade), waitMs);
        const QString sid = firstSid();

        QSignalSpy finished(&client, &SocketIoClient::closeFinished);
        QVERIFY(client.send(QStringLiteral("last")));
        client.close();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, waitMs);
        QVERIFY(!client.isClosing());
        QTRY_COMPARE_WITH_TIMEOUT(connectionRecord(sid).value("disconnectReason").toString(),
                                  QStringLiteral("client namespace disconnect"), waitMs);
        QCOMPARE(connectionRecord(sid).value("upgraded").toBool(), upgrade);
        QCOMPARE(seen().value("events").toArray().last().toObject().value("event").toString(),
                 QStringLiteral("last"));
    }

    // A server that no longer answers keeps the close no longer than its bound, which the log
    // tells: while polling the close's request waits for its answer; over the WebSocket the closing
    // handshake waits behind what the client sent last, more than the connection's buffers hold.
    void closeEndsWithinItsBoundWhenTheServerDoesNotAnswer_data() { closeTellsTheServer_data(); }
    void closeEndsWithinItsBoundWhenTheServerDoesNotAnswer() {
        QFETCH(bool, upgrade);
        // The server's pings five minutes apart: on a loaded machine writing what the WebSocket
        // row sends has taken longer than the usual interval and timeout together, and the server,
        // reading nothing, ended the session, which ended the close before its bound.
        socketControl(QStringLiteral("heartbeat"), {{"pingInterval", 300000}, {"pingTimeout", 20000}});
        SocketIoOptions options = this->options(upgrade);
        options.closeTimeout = 200ms;
        OpenedClient opened(options);
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(opened.settled(upgrade), waitMs);

        socketControl(QStringLiteral("hang"), {{"hang", true}});
        if (upgrade) {
            const QString chunk(512 * 1024, u'x');
            for (int i = 0; i < 32; ++i) {
                QVERIFY(client.send(QStringLiteral("bulk"), {chunk}));
            }
        }
        const qint64 logStart = QFileInfo(DebugManager::shared().file()).size();
        QSignalSpy finished(&client, &SocketIoClient::closeFinished);
        client.close();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, waitMs);
        QVERIFY(!client.isClosing());
        QFile log(DebugManager::shared().file());
        QVERIFY(log.open(QIODevice::ReadOnly) && log.seek(logStart));
        const QByteArray lines = log.readAll();
        QVERIFY2(
            lines.contains("Socket.IO: the server did not take the close within 200 ms; the session is left"),
            lines.constData());
    }

    // The close keeps the polling transport's rules. A POST whose answer was lost may have reached
    // the server: it is not sent again, as at any other time; the namespace's disconnect, which the
    // server takes twice without harm, goes in a request of its own and is sent once more. And the
    // packets that wait go in requests no longer than the server takes.
    void closeSendsNoPacketTwice_data() {
        QTest::addColumn<bool>("eventFirst"); // an event's request runs as the close begins
        QTest::newRow("the last event's request dropped") << true;
        QTest::newRow("the disconnect's request dropped") << false;
    }
    void closeSendsNoPacketTwice() {
        QFETCH(bool, eventFirst);
        OpenedClient opened(unboundedClose(false));
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(opened.settled(false), waitMs);
        const QString sid = firstSid();

        socketControl(QStringLiteral("drop-post"));
        if (eventFirst) {
            QVERIFY(client.send(QStringLiteral("once")));
        }
        QSignalSpy finished(&client, &SocketIoClient::closeFinished);
        client.close();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(connectionRecord(sid).value("disconnectReason").toString(),
                                  QStringLiteral("client namespace disconnect"), waitMs);
        QCOMPARE(seen().value("events").toArray().size(), eventFirst ? 1 : 0);
    }

    void closeSendsWhatWaitsInRequestsTheServerTakes() {
        socketControl(QStringLiteral("max-payload"), {{"bytes", 1000}});
        OpenedClient opened(unboundedClose(false));
        auto& [client, recorder] = opened;
        QTRY_VERIFY_WITH_TIMEOUT(opened.settled(false), waitMs);
        const QString sid = firstSid();

        // The first goes at once; the others wait for it, together four times the limit.
        QStringList sent;
        for (int i = 0; i < 13; ++i) {
            sent << QStringLiteral("event %1").arg(i);
            QVERIFY(client.send(sent.last(), {QString(300, u'x')}));
        }
        QSignalSpy finished(&client, &SocketIoClient::closeFinished);
        client.close();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(connectionRecord(sid).value("disconnectReason").toString(),
                                  QStringLiteral("client namespace disconnect"), waitMs);
        QStringList received;
        for (const QJsonValue& event : seen().value("events").toArray()) {
            received << event.toObject().value("event").toString();
        }
        QCOMPARE(received, sent);
    }

    // A client that was never opened, or whose session had ended, has nothing to tell.
    void closeWithoutASessionFinishesAtOnce() {
        SocketIoClient client(options());
        QSignalSpy finished(&client, &SocketIoClient::closeFinished);
        client.close();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!client.isClosing());
    }
};

ORBEL_TEST_MAIN(TestSocketIoClient)
#include "tst_socketioclient.moc"
