/*
 * Checks the preview network manager: the updates it publishes, the networks it saves, the
 * connection it reports and the passwords it refuses. An operation changes the saved networks and
 * the state itself but leaves the rebuild of the network list to the event queue. Tests that
 * compare recorded texts therefore call runQueuedWork() after awaitTask, so that a list still in
 * the queue is published before the comparison. The connection wait is cut to 1 ms throughout.
 */
#include "AwaitTask.h"
#include "MockNetworkManager.h"
#include "YorvAPIError.h"
#include "tst_networkfakes.h"

#include <QtTest>

namespace {
using namespace std::chrono_literals;

const MockNetworkTimings shortWaits{1ms};

// Delivers what is already posted to objects of this thread and returns without waiting for
// timers, which is enough for a queued list rebuild.
void runQueuedWork() {
    QCoreApplication::sendPostedEvents();
}

// Builds a network as a scan would give it: one secured access point and no id, because an id is
// assigned only on saving.
WifiNetwork scanned(const QString& ssid, qint64 level) {
    return WifiNetwork{ssid, std::nullopt,
                       QList<AccessPoint>{AccessPoint{SignalStrength::fromLevel(level), ssid, true}},
                       std::nullopt};
}
} // namespace

class TestMockNetworkManager : public QObject {
    Q_OBJECT

private slots:
    void refreshPublishesTheCannedScanTwice() {
        MockNetworkManager manager(shortWaits);
        NetworkUpdateRecorder recorder(manager);
        QVERIFY(awaitTask(manager.refresh()).succeeded());
        runQueuedWork();
        const QString list = QStringLiteral(
            "networkList(Blueberry, Bondi, Orange, Grapefruit, Pear, Honey Dew, Pomegranate, Mango)");
        // The state is published although it does not change, and the list follows twice. The
        // order of the names differs from that of the scan, which is compared separately below.
        QCOMPARE(recorder.take(), (QStringList{"networkState(disconnected <- disconnected)", list, list}));
        const QList<AccessPoint> scan = MockNetworkManager::cannedScanResult();
        QStringList order;
        for (const AccessPoint& point : scan) {
            QVERIFY(point.hasSecurity);
            QCOMPARE(point.signalStrength.name, QStringLiteral("Excellent"));
            order.append(point.ssid);
        }
        QCOMPARE(order, (QStringList{"Bondi", "Orange", "Pear", "Grapefruit", "Mango", "Honey Dew",
                                     "Blueberry", "Pomegranate"}));
        // The saved network keeps its id in the list.
        const QList<WifiNetwork> networks = manager.availableNetworks();
        // The texts compared above already contain Orange, so the search is expected to find an
        // entry.
        const auto orange = std::find_if(networks.cbegin(), networks.cend(), [](const WifiNetwork& n) {
            return n.ssid == QLatin1String("Orange");
        });
        QCOMPARE(orange->id, std::optional<qint64>(1));
    }

    void connectSavesJoinsAndConnects() {
        MockNetworkManager manager(shortWaits);
        NetworkUpdateRecorder recorder(manager);
        // The count is kept because the new entry's id derives from it: only Orange is saved at
        // the start, so Pear gets id 2.
        const qsizetype saved = manager.knownNetworks().size();
        QVERIFY(awaitTask(manager.connect(scanned("Pear", 75), MockNetworkManager::previewPassword()))
                    .succeeded());
        runQueuedWork();
        // List updates are left out, so this compares the order of the states alone.
        QCOMPARE(NetworkManagerFixture::withoutLists(recorder.take()),
                 (QStringList{"networkState(connecting Pear <- disconnected)",
                              "networkState(connected Pear <- connecting Pear)"}));
        QCOMPARE(manager.knownNetworks().size(), saved + 1);
        // The saved entry keeps only the SSID and its new id; the access point that was scanned is
        // not stored with it.
        QCOMPARE(manager.knownNetworks().last(),
                 (WifiNetwork{QStringLiteral("Pear"), saved + 1, std::nullopt, std::nullopt}));
        const Connection connection = manager.currentConnection();
        QCOMPARE(connection, MockNetworkManager::cannedWifiConnection(scanned("Pear", 75)));
        // The network inside the connection has id 0, not the saved id, so it cannot be matched
        // with a saved entry by id. Its signal is 90 although Pear was scanned at level 75.
        QCOMPARE(connection.wifi->network.id, std::optional<qint64>(0));
        QCOMPARE(connection.wifi->network.connectedAccessPoint->signalStrength.signal, 90);
        QVERIFY(connection.forwarding && connection.internetAccess && !connection.ethernet);
        QCOMPARE(connection.haverelState, HaverelState::connected);
    }

    void connectingTheSameSsidTwiceSavesTwoEntries() {
        MockNetworkManager manager(shortWaits);
        const qint64 n = manager.knownNetworks().size();
        // No password at all is accepted, unlike a wrong one.
        QVERIFY(awaitTask(manager.connect(scanned("Mango", 67), std::nullopt)).succeeded());
        QVERIFY(awaitTask(manager.connect(scanned("Mango", 67), std::nullopt)).succeeded());
        const QList<WifiNetwork> known = manager.knownNetworks();
        QCOMPARE(known.size(), n + 2);
        // Each connect() appends without looking for the SSID, and the id is the new length of the
        // list: with one network saved at first, the two entries get ids 2 and 3.
        QCOMPARE(known[n].id, std::optional<qint64>(n + 1));
        QCOMPARE(known[n + 1].id, std::optional<qint64>(n + 2));
        // Lets a rebuild that is still queued run while two saved entries share an SSID.
        runQueuedWork();
    }

    void wrongPasswordIsRefusedBeforeAnythingChanges_data() {
        QTest::addColumn<QString>("password");
        // An empty password counts as a wrong one; only std::nullopt stands for joining without a
        // password.
        QTest::newRow("empty") << QString();
        QTest::newRow("other") << QStringLiteral("password123");
        QTest::newRow("upper case") << MockNetworkManager::previewPassword().toUpper();
    }
    void wrongPasswordIsRefusedBeforeAnythingChanges() {
        QFETCH(QString, password);
        MockNetworkManager manager(shortWaits);
        NetworkUpdateRecorder recorder(manager);
        const QList<WifiNetwork> known = manager.knownNetworks();
        const auto outcome = awaitTask(manager.connect(scanned("Bondi", 90), password));
        const auto error = outcome.errorAs<YorvAPIError>();
        QVERIFY(error);
        QCOMPARE(error->id, QStringLiteral("initiateConnectionIncorrectPassword"));
        QCOMPARE(error->errorCode, QStringLiteral("A-CON2007"));
        QCOMPARE(error->httpCode, 400);
        QVERIFY(!error->critical && !error->ignorable);
        // The refusal comes before anything is saved, so the list of known networks is unchanged.
        QCOMPARE(manager.knownNetworks(), known);
        QCOMPARE(manager.networkState(), NetworkState::disconnected());
        // A list rebuild queued by mistake would be published here and show up in the recorder.
        runQueuedWork();
        QVERIFY(recorder.texts.isEmpty());
    }

    void disconnectPublishesDisconnectedTwice() {
        MockNetworkManager manager(shortWaits);
        QVERIFY(awaitTask(manager.initiateConnection(scanned("Orange", 88), true)).succeeded());
        runQueuedWork();
        // Attached after the join and its queued work, so that only the updates of disconnect()
        // are recorded.
        NetworkUpdateRecorder recorder(manager);
        QVERIFY(awaitTask(manager.disconnect()).succeeded());
        runQueuedWork();
        // The second state update has disconnected on both sides, and the list comes last because
        // it is rebuilt from the queue.
        QCOMPARE(recorder.take(),
                 (QStringList{"networkState(disconnected <- connected Orange)",
                              "networkState(disconnected <- disconnected)", "networkList()"}));
        QCOMPARE(manager.currentConnection(), Connection::empty());
    }

    void forgetRemovesEverySavedEntryOfTheSsid() {
        MockNetworkManager manager(shortWaits);
        QVERIFY(awaitTask(manager.connect(scanned("Pear", 75), std::nullopt)).succeeded());
        QVERIFY(awaitTask(manager.connect(scanned("Kiwi", 70), std::nullopt)).succeeded());
        QVERIFY(awaitTask(manager.connect(scanned("Pear", 75), std::nullopt)).succeeded());
        // The network passed in has no id, so entries are matched by SSID. Of Orange, Pear, Kiwi
        // and Pear, both Pears go and the rest keep their order.
        QVERIFY(awaitTask(manager.forgetNetwork(scanned("Pear", 75))).succeeded());
        QStringList left;
        for (const WifiNetwork& network : manager.knownNetworks()) {
            left.append(network.ssid);
        }
        QCOMPARE(left, (QStringList{"Orange", "Kiwi"}));
        runQueuedWork();
    }

    void listRebuildIsDroppedWhenTheDoubleIsGone() {
        auto manager = std::make_unique<MockNetworkManager>(shortWaits);
        NetworkUpdateRecorder recorder(*manager);
        QVERIFY(awaitTask(manager->forgetNetwork(scanned("Orange", 88))).succeeded());
        // Destroyed between the queueing and the delivery. A queued call that still ran would use
        // a manager that no longer exists.
        manager.reset();
        runQueuedWork();
        QVERIFY(recorder.texts.isEmpty());
    }

    void readsAnswerFromTheCannedData() {
        MockNetworkManager manager(shortWaits);
        QCOMPARE(*awaitTask(manager.fetchBlockedIPs()).value, manager.blockedIPs());
        QCOMPARE(*awaitTask(manager.fetchPolicies()).value, manager.policies());
        const APIWhois first = *awaitTask(manager.lookUpIP(QStringLiteral("192.0.2.1"))).value;
        // A quite different address gets the same answer, as the lookup does not depend on the
        // address.
        QCOMPARE(*awaitTask(manager.lookUpIP(QStringLiteral("198.51.100.200"))).value, first);
        QVERIFY(!first.inEu);
        // The letters also matter to the upper-case row of the wrong passwords: a password made of
        // digits alone would equal its upper-case form and be accepted.
        QVERIFY(QRegularExpression(QStringLiteral("^[a-z]{8}[0-9]{3}$"))
                    .match(MockNetworkManager::previewPassword())
                    .hasMatch());
    }
};

// The queued rebuilds and the connection wait need an application object with an event loop, but
// no display.
QTEST_GUILESS_MAIN(TestMockNetworkManager)
#include "tst_mocknetworkmanager.moc"
