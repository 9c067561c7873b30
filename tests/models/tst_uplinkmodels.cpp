/*
 * Checks how a decoded API record turns into a Connection and what the models derive from it:
 * strength, security, icon names, sort order and state equality. Small builders create access
 * points, networks and records, so each test spells out only the values it is about. The derived
 * values build on each other: access points give a network its strength and security, these choose
 * its icon, and strength also leads the sort order.
 */
#include "APIConnection.h"
#include "Connection.h"
#include "NetworkState.h"

#include "TestEnvironment.h"

#include <algorithm>

namespace {
AccessPoint point(qint64 level, bool secured = true, const QString& ssid = QStringLiteral("net")) {
    return {SignalStrength::fromLevel(level), ssid, secured};
}

// The list is present even when it is empty, which hasSecurity() treats differently from
// std::nullopt. The connected access point stays unset.
WifiNetwork scanned(const QString& ssid, QList<AccessPoint> points, std::optional<qint64> id = std::nullopt) {
    return {ssid, id, std::move(points), std::nullopt};
}

// The fixed part leaves its JSON object open and the closing brace comes last. So extra must be
// empty or start with a comma, as the fragments below do.
APIConnection record(const char* extra) {
    return APIConnection::decode(JsonReader::parse(
        QByteArray(
            R"({"connected":true,"haverel_state":"connecting","captive_portal_detected":true,"forwarding":false,)"
            R"("internet_access":true,"public_ip":"198.51.100.4",)"
            R"("network_addresses":{"local_ip":"10.1.0.2","gateway_ip":"10.1.0.1"})") +
        extra + "}"));
}

constexpr const char* bss = R"(,"bss":{"signal_strength":55,"ssid":"Home","security_mode":"WPA2"})";
constexpr const char* network = R"(,"network":{"network_id":7,"priority":0,"ssid":"Home"})";
} // namespace

Q_DECLARE_METATYPE(WifiNetwork)

class TestUplinkModels : public QObject {
    Q_OBJECT

private slots:
    void connectionFromRecord() {
        // The joined byte array is a temporary that lives until the end of the full expression, so
        // the pointer stays valid while record() reads it.
        const Connection c = Connection::fromAPIConnection(record(
            (QByteArray(bss) + network +
             R"(,"wired_network_addresses":{"local_ip":"192.0.2.5"},"haverel_connections":{"server_ip":"x","local_ip":"100.64.0.9"})")
                .constData()));
        // Stops the test here if there is no Wi-Fi part, since the lines below dereference it.
        QVERIFY(c.wifi);
        const WifiNetwork& joined = c.wifi->network;
        QCOMPARE(joined.ssid, QStringLiteral("Home"));
        QCOMPARE(joined.id, std::optional<qint64>(7));
        // The record describes only the access point in use, so there is no scan list, and
        // strength and security come from the connected one.
        QCOMPARE(joined.accessPoints, std::nullopt);
        QCOMPARE(joined.connectedAccessPoint, std::optional(point(55, true, QStringLiteral("Home"))));
        QCOMPARE(joined.signalStrength()->threshold, SignalStrengthThreshold::good);
        QCOMPARE(c.wifi->addresses,
                 (NetworkAddresses{QStringLiteral("10.1.0.2"), QStringLiteral("10.1.0.1")}));
        QCOMPARE(c.ethernet, std::optional(WiredConnection{{QStringLiteral("192.0.2.5"), std::nullopt}}));
        // The address is taken from local_ip of the overlay entry; its server_ip is not used.
        QCOMPARE(c.yorvIp, std::optional<QString>(QStringLiteral("100.64.0.9")));
        QCOMPARE(c.haverelState, HaverelState::connecting);
        QVERIFY(c.captivePortalDetected);
        QVERIFY(!c.forwarding);
        QVERIFY(c.internetAccess);
        QCOMPARE(c.publicIp, std::optional<QString>(QStringLiteral("198.51.100.4")));
    }

    // Wi-Fi needs both network and bss; the network_addresses present in every record are not
    // enough. A wired link and the overlay address each need a local_ip, so a gateway or server
    // address alone gives nothing.
    void partialRecordsGiveNoUplink_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<bool>("ethernet");
        QTest::addColumn<bool>("yorvIp");
        QTest::newRow("network without bss") << QByteArray(network) << false << false << false;
        QTest::newRow("bss without network") << QByteArray(bss) << false << false << false;
        QTest::newRow("wired gateway only")
            << QByteArray(R"(,"wired_network_addresses":{"gateway_ip":"192.0.2.1"})") << false << false
            << false;
        QTest::newRow("overlay server only")
            << QByteArray(R"(,"haverel_connections":{"server_ip":"203.0.113.1"})") << false << false << false;
    }
    void partialRecordsGiveNoUplink() {
        QFETCH(QByteArray, extra);
        QFETCH(bool, wifi);
        QFETCH(bool, ethernet);
        QFETCH(bool, yorvIp);
        const Connection c = Connection::fromAPIConnection(record(extra.constData()));
        QCOMPARE(c.wifi.has_value(), wifi);
        QCOMPARE(c.ethernet.has_value(), ethernet);
        QCOMPARE(c.yorvIp.has_value(), yorvIp);
    }

    // Only the word none, in any letter case, means open. Everything else counts as secured, even
    // an empty mode or none with a blank after it, so an unfamiliar mode is never shown as open.
    void accessPointSecurity_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("secured");
        QTest::newRow("none") << "none" << false;
        QTest::newRow("NoNe") << "NoNe" << false;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("none with blank") << "none " << true;
        QTest::newRow("WPA2") << "WPA2" << true;
    }
    void accessPointSecurity() {
        QFETCH(QString, mode);
        QFETCH(bool, secured);
        QCOMPARE(AccessPoint::fromAPIAccessPoint({60, QStringLiteral("a"), mode}).hasSecurity, secured);
    }

    void derivedStrengthAndSecurity() {
        // The first of equal highest levels gives the strength.
        const WifiNetwork n =
            scanned(QStringLiteral("a"), {point(40, false), point(70, false, QStringLiteral("first")),
                                          point(70, true, QStringLiteral("second"))});
        QCOMPARE(n.signalStrength(), std::optional(SignalStrength::fromLevel(70)));
        // One secured access point is enough, although the other two are open.
        QVERIFY(n.hasSecurity());

        const WifiNetwork empty = scanned(QStringLiteral("b"), {}, 3);
        QCOMPARE(empty.signalStrength(), std::nullopt);
        QVERIFY(!empty.hasSecurity());
        // Without a strength the icon is a fixed fallback: the id 3 does not make it a Known icon,
        // and the lack of security adds no Insecure ending.
        QCOMPARE(empty.statusIconName(), QStringLiteral("WifiAvailablePoorStrength"));

        // No list at all means the security is not known, and the network counts as secured. The
        // empty list above gives the opposite answer.
        const WifiNetwork saved{QStringLiteral("c"), 4, std::nullopt, std::nullopt};
        QVERIFY(saved.hasSecurity());

        // A connected access point overrides the list: its level of 20 beats the scanned 90, and
        // its being open beats the secured one.
        WifiNetwork connected = scanned(QStringLiteral("d"), {point(90, true)});
        connected.connectedAccessPoint = point(20, false);
        QCOMPARE(connected.signalStrength()->signal, 20);
        QVERIFY(!connected.hasSecurity());
    }

    // The name is put together from state, strength and an Insecure ending for open networks. A
    // connected access point gives Connected even if an id is set, an id alone gives Known, and
    // neither gives Available. The second row has levels 55 and 31 and takes Good from the higher
    // one.
    void statusIconNames_data() {
        QTest::addColumn<WifiNetwork>("network");
        QTest::addColumn<QString>("icon");
        WifiNetwork connected{QStringLiteral("a"), 1, std::nullopt, point(80)};
        QTest::newRow("connected excellent") << connected << "WifiConnectedExcellentStrength";
        QTest::newRow("known good open")
            << scanned(QStringLiteral("b"), {point(55, false), point(31, false)}, 2)
            << "WifiKnownGoodStrengthInsecure";
        QTest::newRow("available terrible")
            << scanned(QStringLiteral("c"), {point(5)}) << "WifiAvailableTerribleStrength";
        QTest::newRow("available poor open")
            << scanned(QStringLiteral("d"), {point(30, false)}) << "WifiAvailablePoorStrengthInsecure";
    }
    void statusIconNames() {
        QFETCH(WifiNetwork, network);
        QFETCH(QString, icon);
        QCOMPARE(network.statusIconName(), icon);
    }

    // The argument picks between the two "not connected" images when there is no link. With both
    // links up the wired image wins, even though the argument is true.
    void connectionImages() {
        const Connection empty = Connection::empty();
        QCOMPARE(empty.statusImageName(true), QStringLiteral("WifiNotConnected"));
        QCOMPARE(empty.statusImageName(false), QStringLiteral("wiredNotConnected"));
        QCOMPARE(wirelessStatusImageName(empty.wifi), QStringLiteral("WifiNotConnected"));

        Connection both = empty;
        both.wifi = WirelessConnection{{QStringLiteral("a"), 1, std::nullopt, point(55)}, {}};
        QCOMPARE(both.statusImageName(true), QStringLiteral("WifiBarsGoodStrength"));
        QCOMPARE(wirelessStatusImageName(both.wifi), QStringLiteral("WifiBarsGoodStrength"));
        both.ethernet = WiredConnection{{QStringLiteral("192.0.2.5"), std::nullopt}};
        QCOMPARE(both.statusImageName(true), QStringLiteral("wiredConnection"));
    }

    // Stronger networks come first, and equal levels are ordered by SSID descending: Gamma with
    // 80, then Beta before Alpha with 70 each, then Delta with 69.
    void networkOrder() {
        QList<WifiNetwork> list{
            scanned(QStringLiteral("Alpha"), {point(70)}), scanned(QStringLiteral("Gamma"), {point(80)}),
            scanned(QStringLiteral("Beta"), {point(70)}), scanned(QStringLiteral("Delta"), {point(69)})};
        std::sort(list.begin(), list.end(), compareNetworks);
        QStringList names;
        for (const auto& n : list) {
            names.append(n.ssid);
        }
        QCOMPARE(names, (QStringList{"Gamma", "Beta", "Alpha", "Delta"}));

        const WifiNetwork same = scanned(QStringLiteral("Same"), {point(50)});
        // std::sort requires a strict order, in which no element goes before itself. Breaking that
        // rule is undefined behaviour.
        QVERIFY(!compareNetworks(same, same));
        // Without strengths on both sides: SSIDs descending. A network with a strength goes first.
        const WifiNetwork noneA{QStringLiteral("A"), 1, std::nullopt, std::nullopt};
        const WifiNetwork noneB{QStringLiteral("B"), 2, std::nullopt, std::nullopt};
        QVERIFY(compareNetworks(noneB, noneA));
        QVERIFY(!compareNetworks(noneA, noneB));
        QVERIFY(compareNetworks(same, noneA));
        QVERIFY(!compareNetworks(noneA, same));
    }

    void valueEquality() {
        const WifiNetwork a = scanned(QStringLiteral("n"), {point(50)}, 1);
        WifiNetwork b = a;
        // b is a copy, and its list detaches on this change, so a keeps its single access point.
        b.accessPoints->append(point(40));
        QVERIFY(a != b);

        QCOMPARE(NetworkState::connecting(a), NetworkState::connecting(a));
        QVERIFY(NetworkState::connecting(a) != NetworkState::connecting(b));
        // The network is the same in both, so the message alone must make the two states differ.
        QVERIFY(NetworkState::connectingFailed(a, QStringLiteral("x")) !=
                NetworkState::connectingFailed(a, QStringLiteral("y")));
        QVERIFY(NetworkState::connecting(a) != NetworkState::disconnecting(a));
        // A default-constructed state has to mean disconnected.
        QCOMPARE(NetworkState::disconnected(), NetworkState());
        QCOMPARE(NetworkState::connected(Connection::empty()).connection(),
                 std::optional(Connection::empty()));

        // Strengths compare by all three fields; hashing agrees with equality.
        const AccessPoint p = point(50);
        AccessPoint renamed = p;
        renamed.signalStrength.name = QStringLiteral("Other");
        QVERIFY(p != renamed);
        // Two access points built separately from the same values must hash alike, or lookups in
        // hashed containers would miss them.
        QCOMPARE(qHash(p), qHash(point(50)));
    }

    // Active does not mean connected: failed and disconnected count as active too. Just disabled
    // and unknown do not.
    void haverelStates_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("active");
        QTest::newRow("failed") << "failed" << true;
        QTest::newRow("disabled") << "disabled" << false;
        QTest::newRow("connected") << "connected" << true;
        QTest::newRow("connecting") << "connecting" << true;
        QTest::newRow("disconnected") << "disconnected" << true;
        QTest::newRow("unknown") << "unknown" << false;
    }
    void haverelStates() {
        QFETCH(QString, raw);
        QFETCH(bool, active);
        const auto state = haverelStateFromRawValue(raw);
        // The text unknown is a value of its own and has to parse. Checking first also protects
        // the dereferences below.
        QVERIFY(state);
        QCOMPARE(rawValue(*state), raw);
        QCOMPARE(haverelStateIsActive(*state), active);
        // Unlike the security mode, these raw values are case-sensitive, so CONNECTED gives no
        // state.
        QVERIFY(!haverelStateFromRawValue(raw.toUpper()));
    }
};

ORBEL_TEST_MAIN(TestUplinkModels)
#include "tst_uplinkmodels.moc"
