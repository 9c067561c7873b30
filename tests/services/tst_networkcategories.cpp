/*
 * Checks how a list of scanned networks is split into known, strong unknown and weak unknown
 * groups, and how two connection errors read. The helpers build networks from bare signal levels,
 * and the slots pass them to NetworkCategories::make and compare the names in each group. A saved
 * network goes to the known group, and an unsaved one is placed by its signal. Joined networks and
 * those with unreadable names are in no group.
 */
#include "NetworkCategories.h"
#include "NetworkManagerError.h"

#include "SsidSamples.h"
#include "TestEnvironment.h"

#include <QtTest>

namespace {
// Fills AccessPoint by position (signal, name, secured), so a change in the order of its fields
// has to be followed here.
AccessPoint accessPoint(const QString& ssid, qint64 level, bool secured = true) {
    return AccessPoint{SignalStrength::fromLevel(level), ssid, secured};
}

// Passing std::nullopt for the levels gives a network with no access point list at all, while an
// empty list gives one that is present but empty. The rows below cover both. Without an id the
// network counts as unsaved.
WifiNetwork scanned(const QString& ssid, std::optional<QList<qint64>> levels, std::optional<qint64> id = {}) {
    WifiNetwork network{ssid, id, std::nullopt, std::nullopt};
    if (levels) {
        // The optional must hold a list before the loop appends through it, and this also makes
        // empty levels yield a present, empty list.
        network.accessPoints = QList<AccessPoint>{};
        for (qint64 level : *levels) {
            network.accessPoints->append(accessPoint(ssid, level));
        }
    }
    return network;
}

// Keeps order and duplicates, so comparing the result also checks the order within a group.
QStringList names(const QList<WifiNetwork>& networks) {
    QStringList result;
    for (const WifiNetwork& network : networks) {
        result.append(network.ssid);
    }
    return result;
}
} // namespace

class TestNetworkCategories : public QObject {
    Q_OBJECT

private slots:
    // Each network of a fixed list goes to exactly one group (or none when joined).
    void groupsOneNetwork_data() {
        QTest::addColumn<WifiNetwork>("network");
        QTest::addColumn<QString>("group");
        QTest::newRow("saved, no access points") << scanned("Home", QList<qint64>{}, 4) << "known";
        QTest::newRow("saved, no list") << scanned("Home", std::nullopt, 4) << "known";
        // Being saved outweighs the signal: level 10 would put an unsaved network in the weak
        // group.
        QTest::newRow("saved, weak") << scanned("Home", QList<qint64>{10}, 4) << "known";
        // One good access point is enough, wherever it stands in the list: 72 makes the network
        // strong although 45 comes first.
        QTest::newRow("unsaved, 45 and 72") << scanned("Cafe", QList<qint64>{45, 72}) << "unknownStrong";
        // This row and the next pin the boundary: 50 is already strong, while a best level of 49
        // is still weak.
        QTest::newRow("unsaved, 50 is good") << scanned("Cafe", QList<qint64>{50}) << "unknownStrong";
        QTest::newRow("unsaved, 45 and 49") << scanned("Cafe", QList<qint64>{45, 49}) << "unknownWeak";
        QTest::newRow("unsaved, terrible") << scanned("Cafe", QList<qint64>{-3}) << "unknownWeak";
        QTest::newRow("unsaved, empty list") << scanned("Cafe", QList<qint64>{}) << "unknownWeak";
        QTest::newRow("unsaved, no list") << scanned("Cafe", std::nullopt) << "unknownWeak";
        // What marks a network as joined is its connectedAccessPoint. It keeps even a saved
        // network with a strong signal out of the groups.
        WifiNetwork joined = scanned("Home", QList<qint64>{80}, 4);
        joined.connectedAccessPoint = accessPoint("Home", 80);
        QTest::newRow("joined") << joined << "";
        WifiNetwork joinedUnsaved = scanned("Cafe", QList<qint64>{20});
        joinedUnsaved.connectedAccessPoint = accessPoint("Cafe", 20);
        QTest::newRow("joined, unsaved") << joinedUnsaved << "";
        // A hidden network's beacon: no name to show or join by.
        QTest::newRow("nameless, strong") << scanned("", QList<qint64>{80}) << "";
        QTest::newRow("nameless, weak") << scanned("", QList<qint64>{20}) << "";
        QTest::newRow("nameless, saved") << scanned("", QList<qint64>{80}, 4) << "";
    }
    void groupsOneNetwork() {
        QFETCH(WifiNetwork, network);
        QFETCH(QString, group);

        const NetworkCategories categories = NetworkCategories::make(std::nullopt, {network});

        // All three groups are compared for each row, so a network that landed in two groups would
        // fail. A row whose group matches none of these names expects three empty lists.
        QCOMPARE(names(categories.known), group == "known" ? QStringList{network.ssid} : QStringList{});
        QCOMPARE(names(categories.unknownStrong),
                 group == "unknownStrong" ? QStringList{network.ssid} : QStringList{});
        QCOMPARE(names(categories.unknownWeak),
                 group == "unknownWeak" ? QStringList{network.ssid} : QStringList{});
        // The connected network is not looked up in the list: it stays empty even for the joined
        // rows, because make was given none.
        QVERIFY(!categories.connected);
    }

    // A name nobody can read lists no network in any group, however strong or saved; a name
    // with readable text does.
    void listsOnlyNamesAPersonCanRead_data() { SsidSamples::addRows(); }
    void listsOnlyNamesAPersonCanRead() {
        QFETCH(QString, ssid);
        QFETCH(bool, readable);
        // One name is sent in three times, once for each group: saved at 80, unsaved at 80 and
        // unsaved at 20. A readable name must therefore appear once in each group, which also
        // shows that entries sharing a name are not merged.
        const NetworkCategories categories = NetworkCategories::make(
            std::nullopt, {scanned(ssid, QList<qint64>{80}, 4), scanned(ssid, QList<qint64>{80}),
                           scanned(ssid, QList<qint64>{20})});
        const QStringList listed = readable ? QStringList{ssid} : QStringList{};
        QCOMPARE(names(categories.known), listed);
        QCOMPARE(names(categories.unknownStrong), listed);
        QCOMPARE(names(categories.unknownWeak), listed);
    }

    void keepsInputOrderAndTheGivenConnectedNetwork() {
        WifiNetwork joined = scanned("Home", QList<qint64>{70}, 4);
        joined.connectedAccessPoint = accessPoint("Home", 70);
        const QList<WifiNetwork> networks{scanned("B", QList<qint64>{90}),
                                          scanned("Z", QList<qint64>{20}, 1),
                                          joined,
                                          scanned("A", QList<qint64>{80}),
                                          scanned("Y", QList<qint64>{}),
                                          scanned("X", QList<qint64>{10}, 2),
                                          scanned("C", QList<qint64>{5})};

        // Z and X are saved, B at 90 and A at 80 are strong, Y with no access points and C at 5
        // are weak, and Home is in no group because it is joined.
        NetworkCategories categories = NetworkCategories::make(joined, networks);
        QCOMPARE(categories.connected, std::optional<WifiNetwork>(joined));
        QCOMPARE(names(categories.known), (QStringList{"Z", "X"}));
        QCOMPARE(names(categories.unknownStrong), (QStringList{"B", "A"}));
        QCOMPARE(names(categories.unknownWeak), (QStringList{"Y", "C"}));

        // Reversing the input must reverse each group, which rules out sorting by name or by
        // signal. Home is still in this list and stays out of the groups although no connected
        // network is passed.
        QList<WifiNetwork> reversed(networks.crbegin(), networks.crend());
        categories = NetworkCategories::make(std::nullopt, reversed);
        QCOMPARE(names(categories.known), (QStringList{"X", "Z"}));
        QCOMPARE(names(categories.unknownStrong), (QStringList{"A", "B"}));
        QCOMPARE(names(categories.unknownWeak), (QStringList{"C", "Y"}));
    }

    void emptyListKeepsTheConnectedNetwork() {
        const WifiNetwork joined = scanned("Home", std::nullopt, 4);
        // The connected network is kept as given, even though it is absent from the list and has
        // no connectedAccessPoint.
        const NetworkCategories categories = NetworkCategories::make(joined, {});
        QCOMPARE(categories.connected, std::optional<WifiNetwork>(joined));
        QVERIFY(categories.known.isEmpty() && categories.unknownStrong.isEmpty() &&
                categories.unknownWeak.isEmpty());

        const NetworkCategories& empty = NetworkCategories::empty();
        QVERIFY(!empty.connected);
        QVERIFY(empty.known.isEmpty() && empty.unknownStrong.isEmpty() && empty.unknownWeak.isEmpty());
    }

    void errorMessagesNameTheNetwork() {
        // The name contains %2, which looks like a QString::arg placeholder. The message must show
        // it unchanged, so text inserted from the name must not be taken for a placeholder in a
        // later substitution.
        const NetworkManagerError tooShort = NetworkManagerError::insufficientPasswordLength("Home %2");
        QCOMPARE(tooShort.key(), QStringLiteral("insufficientPasswordLength"));
        QVERIFY(!tooShort.isCritical());
        QCOMPARE(tooShort.localizedErrorMessage(),
                 QStringLiteral("The password for “Home %2” must be at least 8 characters long."));
        // For this error, displayMessage must give the localized text itself, with nothing added.
        QCOMPARE(displayMessage(tooShort), tooShort.localizedErrorMessage());

        const NetworkManagerError cannot = NetworkManagerError::cannotConnectToNetwork("Cafe");
        QVERIFY(!cannot.isCritical());
        QCOMPARE(cannot.localizedErrorMessage(), QStringLiteral("Unable to connect to the network “Cafe”."));
    }
};

ORBEL_TEST_MAIN(TestNetworkCategories)
#include "tst_networkcategories.moc"
