/*
 * Checks how Engine.IO text, polling payloads and handshakes are read, how the Socket.IO packets
 * inside them are read and written, and how long a client waits between reconnects. The parsers
 * return a result that tests as false when they refuse a text, so tables mark refused rows with -1
 * or false and the bodies look inside a result only once it is known to hold one. The two packet
 * layers are chained only in the random test. The backoff takes its random source as a function,
 * which makes its waits exact here.
 */
#include "EngineIoHandshake.h"
#include "EngineIoPacket.h"
#include "ReconnectBackoff.h"
#include "SocketIoPacket.h"
#include "TestEnvironment.h"

#include <QJsonDocument>
#include <QRandomGenerator>

using namespace std::chrono_literals;

// Qt Test runs the private slots in order and calls a slot once per row of the slot with the same
// name plus _data, so both names must change together.
class TestSocketIoPackets : public QObject {
    Q_OBJECT

private slots:
    void engineIoPacket_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type"); // -1: refused
        QTest::addColumn<QString>("data");
        QTest::newRow("open") << "0{\"sid\":\"a\"}" << 0 << "{\"sid\":\"a\"}";
        QTest::newRow("ping") << "2" << 2 << "";
        QTest::newRow("probe") << "3probe" << 3 << "probe";
        QTest::newRow("message") << "42[\"x\"]" << 4 << "2[\"x\"]";
        QTest::newRow("noop") << "6" << 6 << "";
        QTest::newRow("empty") << "" << -1 << "";
        QTest::newRow("type 7") << "7abc" << -1 << "";
        QTest::newRow("binary") << "bAQID" << -1 << "";
        QTest::newRow("letter") << "x" << -1 << "";
        // These bytes are one character, the full-width 4. QChar::isDigit() accepts it, so a
        // parser relying on that would take this text for a message.
        QTest::newRow("full-width digit") << QString::fromUtf8("\xef\xbc\x94hi") << -1 << "";
    }
    void engineIoPacket() {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, data);
        const auto packet = EngineIoPacket::parse(text);
        if (type < 0) {
            QVERIFY(!packet);
            return;
        }
        QVERIFY(packet);
        QCOMPARE(int(packet->type), type);
        QCOMPARE(packet->data, data);
        QCOMPARE(packet->encode(), text);
    }

    void pollingPayloadSplitsOnRecordSeparator() {
        const QString payload = QStringLiteral("2\x1e"
                                               "42[\"a\",\"b\\u001e\"]\x1e"
                                               "6");
        QCOMPARE(EngineIoPacket::splitPayload(payload), (QStringList{"2", "42[\"a\",\"b\\u001e\"]", "6"}));
        QCOMPARE(EngineIoPacket::joinPayload({"2", "40"}), QStringLiteral("2\x1e"
                                                                          "40"));
        // An empty payload gives no parts, not one empty part.
        QVERIFY(EngineIoPacket::splitPayload({}).isEmpty());
    }

    void handshake_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("complete")
            << R"({"sid":"abc","upgrades":["websocket"],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})"
            << true;
        QTest::newRow("without maxPayload")
            << R"({"sid":"abc","upgrades":[],"pingInterval":1,"pingTimeout":1})" << true;
        QTest::newRow("no sid") << R"({"upgrades":[],"pingInterval":1,"pingTimeout":1})" << false;
        QTest::newRow("empty sid") << R"({"sid":"","upgrades":[],"pingInterval":1,"pingTimeout":1})" << false;
        QTest::newRow("interval as text")
            << R"({"sid":"a","upgrades":[],"pingInterval":"1","pingTimeout":1})" << false;
        QTest::newRow("zero timeout")
            << R"({"sid":"a","upgrades":[],"pingInterval":1,"pingTimeout":0})" << false;
        // 600000 ms is the largest interval accepted; the next row is one above it and is refused.
        QTest::newRow("10 minutes each")
            << R"({"sid":"a","upgrades":[],"pingInterval":600000,"pingTimeout":600000})" << true;
        QTest::newRow("interval beyond 10 minutes")
            << R"({"sid":"a","upgrades":[],"pingInterval":600001,"pingTimeout":1})" << false;
        // Adding even the interval of 1 to this value would overflow a 32-bit sum, so it has to be
        // refused before the two are added.
        QTest::newRow("timeout of the largest 32-bit integer")
            << R"({"sid":"a","upgrades":[],"pingInterval":1,"pingTimeout":2147483647})" << false;
        QTest::newRow("upgrades not texts")
            << R"({"sid":"a","upgrades":[1],"pingInterval":1,"pingTimeout":1})" << false;
        QTest::newRow("array") << "[]" << false;
        QTest::newRow("not json") << "{sid" << false;
    }
    void handshake() {
        QFETCH(QString, json);
        QFETCH(bool, valid);
        const auto handshake = EngineIoHandshake::parse(json);
        QCOMPARE(bool(handshake), valid);
        // Only the "complete" row contains 25000. The heartbeat timeout is the sum of interval and
        // timeout: 25000 + 20000 = 45000 ms.
        if (json.contains(u"25000")) {
            QCOMPARE(handshake->sid, QStringLiteral("abc"));
            QCOMPARE(handshake->upgrades, QStringList{"websocket"});
            QCOMPARE(handshake->heartbeatTimeout(), 45000ms);
            QCOMPARE(handshake->maxPayload, 1000000);
        }
    }

    void socketIoPacket_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type"); // -1: refused
        QTest::addColumn<QString>("nsp");
        QTest::addColumn<QString>("data"); // compact JSON of the data, empty when none
        QTest::newRow("connect") << "0" << 0 << "/"
                                 << "";
        QTest::newRow("connect answer") << "0{\"sid\":\"x\"}" << 0 << "/"
                                        << "{\"sid\":\"x\"}";
        QTest::newRow("disconnect") << "1" << 1 << "/"
                                    << "";
        QTest::newRow("event") << "2[\"alert\",{\"code\":17}]" << 2 << "/"
                               << "[\"alert\",{\"code\":17}]";
        // The leading 2 is the type and 12 the ack id; neither may end up in the data.
        QTest::newRow("event with ack id") << "212[\"a\"]" << 2 << "/"
                                           << "[\"a\"]";
        QTest::newRow("other namespace") << "2/admin,[\"a\"]" << 2 << "/admin"
                                         << "[\"a\"]";
        QTest::newRow("connect error") << "4{\"message\":\"no\"}" << 4 << "/"
                                       << "{\"message\":\"no\"}";
        // Garbage of every kind is refused, never a crash.
        QTest::newRow("empty") << "" << -1 << ""
                               << "";
        QTest::newRow("type 9") << "9[\"a\"]" << -1 << ""
                                << "";
        QTest::newRow("event without data") << "2" << -1 << ""
                                            << "";
        QTest::newRow("event of an object") << "2{\"a\":1}" << -1 << ""
                                            << "";
        QTest::newRow("event of an empty array") << "2[]" << -1 << ""
                                                 << "";
        QTest::newRow("event named by a number") << "2[1,2]" << -1 << ""
                                                 << "";
        QTest::newRow("truncated json") << "2[\"alert\",{\"code\":" << -1 << ""
                                        << "";
        QTest::newRow("trailing garbage") << "2[\"a\"]]" << -1 << ""
                                          << "";
        QTest::newRow("two values") << "2[\"a\"][\"b\"]" << -1 << ""
                                    << "";
        QTest::newRow("binary event") << "51-[\"a\",{\"_placeholder\":true,\"num\":0}]" << -1 << ""
                                      << "";
        // The digits after the type exceed what 64 bits can hold, so the packet is refused rather
        // than given a wrapped id.
        QTest::newRow("huge ack id") << "299999999999999999999999[\"a\"]" << -1 << ""
                                     << "";
        QTest::newRow("disconnect with data") << "1[\"x\"]" << -1 << ""
                                              << "";
        QTest::newRow("connect with array") << "0[1]" << -1 << ""
                                            << "";
        // The brackets balance, so only the depth is at fault. Qt's JSON parser has a nesting
        // limit well below 2000, which keeps such input from exhausting the stack.
        QTest::newRow("deep nesting")
            << "2[\"a\"," + QString(2000, u'[') + QString(2000, u']') + "]" << -1 << ""
            << "";
    }
    void socketIoPacket() {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, nsp);
        QFETCH(QString, data);
        const auto packet = SocketIoPacket::parse(text);
        if (type < 0) {
            // Cut to 60 characters because the deep nesting row is over 4000 long.
            QVERIFY2(!packet, qPrintable(text.left(60)));
            return;
        }
        QVERIFY(packet);
        QCOMPARE(int(packet->type), type);
        QCOMPARE(packet->nsp, nsp);
        // QJsonDocument is built from an array or an object, so absent data is handled first and
        // becomes an empty string, which equals the empty column.
        const QString actual =
            packet->data.isUndefined() ? QString()
            : packet->data.isArray()
                ? QString::fromUtf8(QJsonDocument(packet->data.toArray()).toJson(QJsonDocument::Compact))
                : QString::fromUtf8(QJsonDocument(packet->data.toObject()).toJson(QJsonDocument::Compact));
        QCOMPARE(actual, data);
    }

    void randomGarbageNeverCrashes() {
        // Random texts made of the characters that matter to the parsers.
        const QString alphabet = QStringLiteral("0123456789/,[]{}\":ab\x1e\\ ");
        // The fixed seed repeats the same texts on each run, so a failure can be reproduced. There
        // are no checks on results: the test passes by reaching its end.
        QRandomGenerator random(20261214);
        for (int round = 0; round < 5000; ++round) {
            QString text;
            const int length = int(random.bounded(24));
            for (int i = 0; i < length; ++i) {
                text += alphabet.at(int(random.bounded(alphabet.size())));
            }
            // Data goes on to the Socket.IO parser whatever the packet type, which gives that
            // parser more odd input than messages alone would.
            for (const QString& part : EngineIoPacket::splitPayload(text)) {
                if (const auto packet = EngineIoPacket::parse(part)) {
                    (void)SocketIoPacket::parse(packet->data);
                }
            }
            (void)EngineIoHandshake::parse(text);
        }
    }

    void eventEncodesAndReadsBack() {
        const auto packet =
            SocketIoPacket::of(SocketIoPacket::Type::event, QJsonArray{"hello", 1, QJsonObject{{"a", true}}});
        QCOMPARE(packet.encode(), QStringLiteral("2[\"hello\",1,{\"a\":true}]"));
        const auto back = SocketIoPacket::parse(packet.encode());
        QVERIFY(back);
        QCOMPARE(back->eventName(), QStringLiteral("hello"));
        // The items leave out the event name. The extra parentheses keep the macro from splitting
        // the braced list at its commas.
        QCOMPARE(QJsonArray(back->eventItems()), (QJsonArray{1, QJsonObject{{"a", true}}}));
        QCOMPARE(SocketIoPacket::of(SocketIoPacket::Type::connect).encode(), QStringLiteral("0"));
        // A refusal carrying a text keeps it when written again (found by fuzz_socketio).
        QCOMPARE(SocketIoPacket::parse(QStringLiteral("40\"\""))->encode(), QStringLiteral("40\"\""));
    }

    void backoffDoublesUpToTheMaximum() {
        // A draw of 0.0 makes the random part zero and leaves the plain doubling: 16000 would be
        // followed by 32000, which is cut to 30000.
        ReconnectBackoff backoff(1000ms, 30000ms, 0.5, [] { return 0.0; });
        QList<qint64> waits;
        for (int i = 0; i < 7; ++i) {
            waits.append(backoff.next().count());
        }
        QCOMPARE(waits, (QList<qint64>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
        QCOMPARE(backoff.attempts(), 7);
        // After a reset the next wait is the first one again, not the maximum reached above.
        backoff.reset();
        QCOMPARE(backoff.next(), 1000ms);
    }

    void backoffRandomisationStaysWithinItsFactor_data() {
        QTest::addColumn<double>("draw");
        QTest::addColumn<qint64>("first");
        QTest::newRow("down") << 0.8 << qint64(600); // floor(8) even: 1000 - 400
        QTest::newRow("up") << 0.95 << qint64(1475); // floor(9.5) odd: 1000 + 475
        // A draw of 1.0 counts as just below 1: the deviation is then floor(499.99) = 499, and
        // floor(9.99) is odd, so it is added. Taken as exactly 1, floor(10) would be even and give
        // 500.
        QTest::newRow("highest draw") << 1.0 << qint64(1499);
    }
    void backoffRandomisationStaysWithinItsFactor() {
        QFETCH(double, draw);
        QFETCH(qint64, first);
        ReconnectBackoff backoff(1000ms, 30000ms, 0.5, [draw] { return draw; });
        QCOMPARE(backoff.next().count(), first);
        // Forty more doublings go far past 32 bits, so an overflow could show up as a negative
        // wait. The maximum must also hold after the random part: 30000 raised by a draw of 0.95
        // would be 44250.
        for (int i = 0; i < 40; ++i) {
            const auto wait = backoff.next();
            QVERIFY(wait >= 0ms && wait <= 30000ms);
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output is included below, after
// the definition it depends on.
ORBEL_TEST_MAIN(TestSocketIoPackets)
#include "tst_socketiopackets.moc"
