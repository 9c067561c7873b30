/*
 * Runs a network manager against a scripted device API and a socket that emits updates, and checks
 * what its operations send, announce and leave behind. A test scripts the answers in `api`, awaits
 * an operation as a task, then compares the request log, the updates kept by the recorder and the
 * manager's own state. Some updates arrive only once queued work has run, so the helpers run it
 * before they empty the recorder. Time comes from a clock member that tests move by hand, and the
 * manager is built before each test and destroyed after it.
 */
#include "AwaitTask.h"
#include "SsidSamples.h"
#include "TestEnvironment.h"
#include "tst_networkfakes.h"

#include "DebugManager.h"
#include "NetworkManagerError.h"
#include "NetworkingError.h"
#include "YorvAPIError.h"

#include <QFile>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace NetworkFixtures;

namespace {
// Shared by the tests that let a join fail. Outcomes are compared with it by value, which shows
// that the caller gets this error and not a replacement; its display text is also the message
// expected in the failed state.
const NetworkingError joinRefused = NetworkingError::unknown(QStringLiteral("join refused"));

// The session renewal as the device manager answers a refused session: renewed (the request goes
// again), the user signed out, or a passing fault.
class ScriptedSessionRenewal : public ISessionRenewal {
public:
    enum class Answer { renewed, signedOut, fault };
    Answer answer = Answer::renewed;
    QList<quint64> answeredFor; // the session of each refused request handed over

    // The number a request is sent under. The renewal test expects the same 7 back through
    // `sentWith`, so the two have to be changed together.
    quint64 currentSession() const override { return 7; }
    // The answers map to three ways out: true has the request sent again, false lets the original
    // refusal reach the caller, and an exception reaches the caller in place of that refusal. The
    // session is noted before the switch, so it is recorded whichever way is taken.
    QCoro::Task<bool> answerRefusedSession(std::exception_ptr, quint64 sentWith) override {
        answeredFor.append(sentWith);
        switch (answer) {
        case Answer::renewed:
            co_return true;
        case Answer::signedOut:
            co_return false;
        case Answer::fault:
            break;
        }
        // Reached only by `fault`, the one case that breaks out of the switch. The exception is
        // kept in the task and rethrown where the task is awaited.
        throw NetworkingError::timedOut();
    }
};
} // namespace

// Scanning, joining, leaving and forgetting; the network list; blocked addresses and policies.
class TestNetworkManagerOperations : public QObject, protected NetworkManagerFixture {
    Q_OBJECT
    QDateTime now;

    // Brings the manager to a Wi-Fi connection (through a connection message) and forgets the updates.
    void connectTo(const Connection& connection) {
        // The order matters: the message may queue further updates, and emptying the recorder
        // before they have run would let them slip into the updates the test compares later.
        socket->emitUpdate(SocketUpdate::connection(connection));
        runQueuedWork();
        recorder->take();
    }
    // Loads the saved networks as a refresh would (silently).
    void loadSavedNetworks() {
        // The refresh reads the saved networks from `api`, so a test has to fill
        // `api->savedNetworks` before it calls this helper. Called with none set, it leaves the
        // manager with an empty list that counts as loaded.
        QVERIFY(awaitTask(manager->refresh()).succeeded());
        runQueuedWork();
        recorder->take();
        // Drops the requests of the refresh itself, so that a test compares only those of the
        // operation it is about.
        api->calls.clear();
    }

private slots:
    void init() {
        now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        NetworkManagerTimings timings;
        // The lambda reads the member at each call and does not copy its value. A test that moves
        // `now` therefore moves the manager's time as well, with no waiting.
        timings.now = [this] { return now; };
        makeManager(std::move(timings));
    }
    void cleanup() { destroyManager(); }

    // MARK: - Scanning

    void scanIsThrottledWhileAccessPointsAreHeld() {
        // The throttle needs an access point to be held, so the fake scan has to find one; with an
        // empty result the second scan below would send a request.
        api->scanResult = {accessPoint("Cafe", 40)};
        QVERIFY(awaitTask(manager->scanForNetworks()).succeeded());
        now = now.addSecs(29);
        QVERIFY(awaitTask(manager->scanForNetworks()).succeeded());
        // Both scans succeeded, yet there is one request: 29 s after the first reply the manager
        // still counts its access points as recent. The skipped scan does not raise the scanning
        // flag either, hence a single true/false pair.
        QCOMPARE(api->calls, QStringList{"initiateScan"});
        QCOMPARE(recorder->take(), (QStringList{"isScanning(true)", "isScanning(false)"}));

        now = now.addSecs(1); // 30 s after the reply: no longer recent
        QVERIFY(awaitTask(manager->scanForNetworks()).succeeded());
        QCOMPARE(api->calls.size(), 2);
    }

    // No scan result is scripted, so the manager holds no access points after the first scan. The
    // second one goes out although the clock has not moved at all.
    void scanIsAlwaysRequestedWithoutAccessPoints() {
        QVERIFY(awaitTask(manager->scanForNetworks()).succeeded());
        QVERIFY(awaitTask(manager->scanForNetworks()).succeeded());
        QCOMPARE(api->calls, (QStringList{"initiateScan", "initiateScan"}));
    }

    void failedScanClearsTheFlagAndPassesTheErrorOn() {
        api->scanResult = {accessPoint("Cafe", 40)};
        QVERIFY(awaitTask(manager->scanForNetworks()).succeeded());
        // Clears what the good scan announced, including updates still queued, so that the
        // comparison further down sees only those of the failing scan.
        runQueuedWork();
        recorder->take();
        // 60 s is past the 30 s throttle. Without this step the second scan would succeed without
        // a request, and the scripted failure would never be met.
        now = now.addSecs(60);
        api->fail("initiateScan", NetworkingError::timedOut());

        const TaskOutcome<void> outcome = awaitTask(manager->scanForNetworks());
        QCOMPARE(outcome.errorAs<NetworkingError>(), std::optional(NetworkingError::timedOut()));
        QVERIFY(!manager->isScanningForNetworks());
        QCOMPARE(recorder->take(), (QStringList{"isScanning(true)", "isScanning(false)"}));
        // The access points and the time of the last good scan stay.
        QCOMPARE(manager->availableAccessPoints(), QList<AccessPoint>{accessPoint("Cafe", 40)});
    }

    // MARK: - Joining

    void passwordRule_data() {
        QTest::addColumn<WifiNetwork>("network");
        QTest::addColumn<std::optional<QString>>("password");
        QTest::addColumn<bool>("refused");
        // The password the API is expected to receive. It differs from `password` for an open
        // network, where the typed one is dropped; in refused rows it is not looked at, since no
        // request is made.
        QTest::addColumn<std::optional<QString>>("sent");
        const WifiNetwork secured = scanned("Office", 70, true);
        const WifiNetwork open = scanned("Cafe", 40, false);
        // Eight letters, each followed by a combining mark: 16 UTF-16 units that a reader sees as
        // 8 characters. It tells a count of characters apart from a count of units.
        const QString combining =
            QString::fromUtf8("e\u0301a\u0300o\u0302u\u0308i\u0301n\u0303c\u0327y\u0301");
        QTest::newRow("secured, 7") << secured << std::optional<QString>("1234567") << true
                                    << std::optional<QString>();
        QTest::newRow("secured, 8") << secured << std::optional<QString>("12345678") << false
                                    << std::optional<QString>("12345678");
        QTest::newRow("secured, 8 combined characters")
            << secured << std::optional<QString>(combining) << false << std::optional<QString>(combining);
        // The first 14 units are 7 letters with their marks. Counting units would let this through
        // as 14, but the rule sees 7 characters and refuses it.
        QTest::newRow("secured, 7 combined characters")
            << secured << std::optional<QString>(combining.left(14)) << true << std::optional<QString>();
        QTest::newRow("secured, empty")
            << secured << std::optional<QString>("") << true << std::optional<QString>();
        // No password at all is not the same as an empty one: the empty one is refused as too
        // short, while a missing one passes and is sent on as missing.
        QTest::newRow("secured, none")
            << secured << std::optional<QString>() << false << std::optional<QString>();
        QTest::newRow("open, 3 (not sent)")
            << open << std::optional<QString>("abc") << false << std::optional<QString>();
        // A network without an access point list gives no hint about its security. The rule then
        // treats it as secured, so the five characters of "short" are refused.
        QTest::newRow("saved, no access point list: secured")
            << saved("Home", 4) << std::optional<QString>("short") << true << std::optional<QString>();
    }
    void passwordRule() {
        QFETCH(WifiNetwork, network);
        QFETCH(std::optional<QString>, password);
        QFETCH(bool, refused);
        QFETCH(std::optional<QString>, sent);
        // The fake files the first new entry under id 100, as the requests compared in later tests
        // show, so the connection it reports after the join carries the same id.
        api->joinedConnection = wifiConnection(network.ssid, 100);

        const TaskOutcome<void> outcome = awaitTask(manager->connect(network, password));

        if (refused) {
            const std::optional<NetworkManagerError> error = outcome.errorAs<NetworkManagerError>();
            QVERIFY(error);
            QCOMPARE(error->kind(), NetworkManagerError::Kind::insufficientPasswordLength);
            QCOMPARE(error->ssid(), network.ssid);
            // The length is checked before anything else happens: no request, no update, and a
            // state that never left disconnected. A check placed after the switch to connecting
            // would fail here.
            QCOMPARE(api->calls, QStringList{});
            QCOMPARE(recorder->texts, QStringList{});
            QCOMPARE(manager->networkState(), NetworkState::disconnected());
        } else {
            QVERIFY(outcome.succeeded());
            QCOMPARE(api->passwords, QList<std::optional<QString>>{sent});
        }
    }

    void joinSavesReloadsAndJoinsTheSavedEntry() {
        api->joinedConnection = wifiConnection("Office", 100);
        const WifiNetwork office = scanned("Office", 75);

        QVERIFY(awaitTask(manager->connect(office, QStringLiteral("office-password"))).succeeded());

        // The list is read twice for different reasons. The first read tells whether the network
        // was saved already, which decides what a failed join may delete; the second finds the id
        // of the new entry, 100, which the join request needs.
        QCOMPARE(api->calls, (QStringList{"getAllSavedNetworks", "addSavedNetwork(Office, hidden: false)",
                                          "getAllSavedNetworks", "initiateConnection(100)"}));
        // Here the connecting state comes before the save, so the user sees progress at once.
        // Network list updates are left out of the comparison, as they are not what this test is
        // about.
        QCOMPARE(
            withoutLists(recorder->take()),
            (QStringList{"networkState(connecting Office <- disconnected)", "networkAdded",
                         "networkState(connected Office <- connecting Office)", "forwardingUpdated(true)"}));
        QCOMPARE(manager->knownNetworks(), QList<WifiNetwork>{saved("Office", 100)});
        QCOMPARE(manager->currentConnection(), api->joinedConnection);
    }

    // The hidden join reloads the saved list as the ordinary one does: the new entry is listed
    // at once (the settings' saved networks, the menu's known rows).
    void hiddenJoinSavesReloadsAndJoinsTheSavedEntry() {
        api->joinedConnection = wifiConnection("Attic", 100);

        QVERIFY(awaitTask(manager->connectToHiddenNetwork("Attic", QStringLiteral("attic-password")))
                    .succeeded());

        QCOMPARE(api->calls, (QStringList{"getAllSavedNetworks", "addSavedNetwork(Attic, hidden: true)",
                                          "getAllSavedNetworks", "initiateConnection(100)"}));
        const QStringList updates = withoutLists(recorder->take());
        // The hidden join enters the connecting state only after the save, unlike the ordinary
        // one. `indexOf` gives -1 for a missing entry, so if the connecting update were absent the
        // second comparison would fail too.
        QVERIFY2(updates.indexOf("networkAdded") >= 0 &&
                     updates.indexOf("networkAdded") <
                         updates.indexOf("networkState(connecting Attic <- disconnected)"),
                 qPrintable(updates.join(", ")));
        QCOMPARE(manager->knownNetworks(), QList<WifiNetwork>{saved("Attic", 100)});
        QCOMPARE(manager->currentConnection(), api->joinedConnection);
    }

    void failedJoinOfANewNetworkForgetsItsEntryAndRefreshes() {
        api->fail("initiateConnection", joinRefused);
        // The connection that the refresh after the failure will find. It moves the state on from
        // connectingFailed to connected over ethernet, which the updates below show.
        api->connection = ethernetConnection();
        std::optional<WifiNetwork> failedNetwork;
        QString failedMessage;
        Listener observer;
        // The refresh replaces the failed state before the task ends, so the state read afterwards
        // no longer holds the failure. The listener catches it as it passes and copies the network
        // and the message.
        manager->addListener(observer, [&](const NetworkUpdate& update) {
            if (update.networkState() &&
                update.networkState()->newState.kind() == NetworkState::Kind::connectingFailed) {
                failedNetwork = update.networkState()->newState.network();
                failedMessage = update.networkState()->newState.errorMessage();
            }
        });

        const TaskOutcome<void> outcome =
            awaitTask(manager->connect(scanned("Office", 75), "office-password"));
        // The callback writes into local variables of this test, so it has to be gone before they
        // are.
        manager->removeListener(observer);

        QCOMPARE(outcome.errorAs<NetworkingError>(), std::optional(joinRefused));
        // After the refused join the new entry is deleted by its id, and then a full refresh
        // follows: saved networks, connection, scan and policies, in this order.
        QCOMPARE(api->calls,
                 (QStringList{"getAllSavedNetworks", "addSavedNetwork(Office, hidden: false)",
                              "getAllSavedNetworks", "initiateConnection(100)", "deleteSavedNetwork(100)",
                              "getAllSavedNetworks", "getConnection", "initiateScan", "getPolicies"}));
        // The failure names the saved entry, not the network as chosen.
        QCOMPARE(failedNetwork, std::optional(saved("Office", 100)));
        QCOMPARE(failedMessage, displayMessage(joinRefused));
        QCOMPARE(
            withoutLists(recorder->take()),
            (QStringList{"networkState(connecting Office <- disconnected)", "networkAdded",
                         "networkState(connectingFailed Office <- connecting Office)", "isScanning(true)",
                         "networkState(connected ethernet <- connectingFailed Office)",
                         "forwardingUpdated(true)", "isScanning(false)", "networkWarningsUpdated"}));
        // The entry has to be gone on both sides, in the device's list and in the manager's copy,
        // or the network would still be shown as saved.
        QVERIFY(api->savedNetworks.isEmpty());
        QVERIFY(manager->knownNetworks().isEmpty());
    }

    // A join that fails must never forget what the user had saved before it, whatever the
    // manager's own copy of the saved list says (it may be stale, or never loaded).
    void failedJoinKeepsANetworkSavedBefore_data() {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("copy"); // the manager's saved list: loaded, none, reset, stale
        QTest::newRow("join, saved list loaded") << false << "loaded";
        // This row and the next share both column values. They differ in the network handed to the
        // join, which the test body picks by the row's name, so a renamed row has to be renamed
        // there as well.
        QTest::newRow("join, chosen network carries its id") << false << "none";
        QTest::newRow("join, saved list not loaded") << false << "none";
        QTest::newRow("join, saved list cleared by reset") << false << "reset";
        QTest::newRow("join, saved by another client since the load") << false << "stale";
        QTest::newRow("hidden join, saved list loaded") << true << "loaded";
        QTest::newRow("hidden join, saved list not loaded") << true << "none";
        QTest::newRow("hidden join, saved by another client since the load") << true << "stale";
    }
    void failedJoinKeepsANetworkSavedBefore() {
        QFETCH(bool, hidden);
        QFETCH(QString, copy);
        // Prepares the manager's copy. "loaded" and "reset" read a list that holds Home, "stale"
        // reads one that is still empty, and "none" reads nothing.
        if (copy == u"loaded" || copy == u"reset") {
            api->savedNetworks = {saved("Home", 4)};
            loadSavedNetworks();
        } else if (copy == u"stale") {
            loadSavedNetworks();
        }
        if (copy == u"reset") {
            // Clears the copy that was just loaded, so the manager no longer knows of Home
            // although the device still has it.
            manager->reset();
        }
        // From here on the device has Home under id 4 in all rows. For "stale" this is the entry
        // another client added after the manager had read the empty list.
        api->savedNetworks = {saved("Home", 4)};
        api->fail("initiateConnection", joinRefused);
        // `currentDataTag` returns a plain C string; wrapping the literal in a QByteArray makes
        // this a comparison of the text and not of two pointers. Only the named row passes a
        // network with an id, the others pass it as a scan found it.
        WifiNetwork home = QTest::currentDataTag() == QByteArray("join, chosen network carries its id")
                               ? saved("Home", 4)
                               : scanned("Home", 70);
        home.accessPoints = QList<AccessPoint>{accessPoint("Home", 70)};

        const TaskOutcome<void> outcome =
            awaitTask(hidden ? manager->connectToHiddenNetwork("Home", QStringLiteral("home-password"))
                             : manager->connect(home, QStringLiteral("home-password")));

        QCOMPARE(outcome.errorAs<NetworkingError>(), std::optional(joinRefused));
        QCOMPARE(api->savedNetworks, QList<WifiNetwork>{saved("Home", 4)});
        // Requests are logged with their arguments, as in "deleteSavedNetwork(4)". Joining the log
        // into one string lets the name be found whatever id follows it.
        QVERIFY(!api->calls.join(' ').contains("deleteSavedNetwork"));
        QCOMPARE(manager->networkState().kind(), NetworkState::Kind::connectingFailed);
    }

    // When the saved list cannot be read before the save, nobody knows whether the entry is new:
    // a failed join keeps it.
    void failedJoinKeepsItsEntryWhenTheSavedListCannotBeRead_data() {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("join") << false;
        QTest::newRow("hidden join") << true;
    }
    void failedJoinKeepsItsEntryWhenTheSavedListCannotBeRead() {
        QFETCH(bool, hidden);
        // Only the first read fails, the one before the save. The reload after the save works, so
        // the join goes on with a valid id and fails later, at `initiateConnection`.
        api->failOnce("getAllSavedNetworks", NetworkingError::timedOut());
        api->fail("initiateConnection", joinRefused);

        const TaskOutcome<void> outcome =
            awaitTask(hidden ? manager->connectToHiddenNetwork("Attic", std::nullopt)
                             : manager->connect(scanned("Attic", 50), QStringLiteral("attic-password")));

        QCOMPARE(outcome.errorAs<NetworkingError>(), std::optional(joinRefused));
        // The entry made by this join is still there. It could have been the user's own, and
        // keeping one entry too many costs less than losing a saved password.
        QCOMPARE(api->savedNetworks.size(), 1);
        QVERIFY(!api->calls.join(' ').contains("deleteSavedNetwork"));
    }

    void failedHiddenJoinForgetsTheEntryItCreated() {
        api->fail("initiateConnection", joinRefused);
        const TaskOutcome<void> outcome = awaitTask(manager->connectToHiddenNetwork("Attic", std::nullopt));
        QCOMPARE(outcome.errorAs<NetworkingError>(), std::optional(joinRefused));
        // Only the first five requests are compared: they show that the entry is created, tried
        // and then deleted under the same id. What follows the deletion is left open.
        QCOMPARE(api->calls.mid(0, 5),
                 (QStringList{"getAllSavedNetworks", "addSavedNetwork(Attic, hidden: true)",
                              "getAllSavedNetworks", "initiateConnection(100)", "deleteSavedNetwork(100)"}));
        // A hidden network may be joined without a password. The missing value is passed on as
        // missing and is not turned into an empty string.
        QCOMPARE(api->passwords, QList<std::optional<QString>>{std::nullopt});
        QVERIFY(api->savedNetworks.isEmpty());
        QVERIFY(manager->knownNetworks().isEmpty());
    }

    void failedSaveDoesNotLeaveTheStateConnecting() {
        // The save itself is turned down, so there is no new entry and no id. The join ends before
        // `initiateConnection`.
        api->fail("addSavedNetwork", YorvAPIError("addSavedNetworkConflict", "A-NET1001", 409, false, false));
        connectTo(wifiConnection("Home", 4));

        const TaskOutcome<void> outcome =
            awaitTask(manager->connect(scanned("Office", 75), "office-password"));

        QVERIFY(outcome.errorAs<YorvAPIError>());
        QCOMPARE(recorder->take(),
                 (QStringList{"networkState(connecting Office <- connected Home)",
                              "networkState(connectingFailed Office <- connecting Office)"}));
        // Nothing was created, so nothing is deleted, and no refresh follows either. The state
        // therefore stays at connectingFailed until the next connection message.
        QCOMPARE(api->calls, (QStringList{"getAllSavedNetworks", "addSavedNetwork(Office, hidden: false)"}));
        // Connection messages are taken again.
        socket->emitUpdate(SocketUpdate::connection(wifiConnection("Home", 4)));
        QCOMPARE(manager->networkState(), NetworkState::connected(wifiConnection("Home", 4)));
    }

    void failedJoinFromTheMenuKeepsTheFailureAndTheNetwork() {
        api->savedNetworks = {saved("Home", 4)};
        api->fail("initiateConnection", joinRefused);
        // The second argument tells whether a failed join also forgets the network. With false the
        // failure is the end of it: one request, no deletion and no refresh, so the failed state
        // stays to be shown.
        const TaskOutcome<void> outcome = awaitTask(manager->initiateConnection(saved("Home", 4), false));
        QCOMPARE(outcome.errorAs<NetworkingError>(), std::optional(joinRefused));
        QCOMPARE(api->calls, QStringList{"initiateConnection(4)"});
        QCOMPARE(manager->networkState(),
                 NetworkState::connectingFailed(saved("Home", 4), displayMessage(joinRefused)));
    }

    void failedForgetAfterAFailedJoinPassesTheForgetError() {
        api->fail("initiateConnection", joinRefused);
        api->fail("deleteSavedNetwork", NetworkingError::unreachable());
        // With true the failed join is followed by a deletion, which fails as well. The caller
        // then hears of the later error, unreachable, while the state still tells of the failed
        // join.
        const TaskOutcome<void> outcome = awaitTask(manager->initiateConnection(saved("Home", 4), true));
        QCOMPARE(outcome.errorAs<NetworkingError>(), std::optional(NetworkingError::unreachable()));
        QCOMPARE(manager->networkState().kind(), NetworkState::Kind::connectingFailed);
    }

    // A network straight from a scan has no saved id, and both operations need one for their
    // request. They throw before touching the state, so the recorder stays empty too.
    void unsavedNetworksAreRefusedBeforeAnyRequest() {
        QVERIFY(awaitTask(manager->initiateConnection(scanned("Cafe", 40), true))
                    .errorAs<std::invalid_argument>());
        QVERIFY(awaitTask(manager->forgetNetwork(scanned("Cafe", 40))).errorAs<std::invalid_argument>());
        QCOMPARE(api->calls, QStringList{});
        QCOMPARE(recorder->texts, QStringList{});
    }

    // A hidden network's beacon has no name: nothing saves or joins it, whichever way it comes.
    void namelessNetworksAreRefusedBeforeAnyRequest_data() {
        QTest::addColumn<QString>("ssid");
        QTest::newRow("empty") << QString();
        for (const SsidSamples::Sample& sample : SsidSamples::nameless()) {
            QTest::newRow(sample.tag) << sample.ssid;
        }
    }
    void namelessNetworksAreRefusedBeforeAnyRequest() {
        QFETCH(QString, ssid);
        // "password1" has nine characters and passes the length rule, so the refusal can only come
        // from the name. The open network in the next check shows that the rule does not depend on
        // security.
        QVERIFY(awaitTask(manager->connect(scanned(ssid, 80), QStringLiteral("password1")))
                    .errorAs<std::invalid_argument>());
        QVERIFY(awaitTask(manager->connect(scanned(ssid, 80, false), std::nullopt))
                    .errorAs<std::invalid_argument>());
        QVERIFY(
            awaitTask(manager->initiateConnection(saved(ssid, 4), false)).errorAs<std::invalid_argument>());
        QVERIFY(
            awaitTask(manager->connectToHiddenNetwork(ssid, std::nullopt)).errorAs<std::invalid_argument>());
        QVERIFY(awaitTask(manager->connectToHiddenNetwork(ssid, QStringLiteral("password1")))
                    .errorAs<std::invalid_argument>());
        QCOMPARE(api->calls, QStringList{});
        QCOMPARE(recorder->texts, QStringList{});
    }

    // MARK: - Leaving and forgetting

    void leavingAnEthernetUplinkDoesNothing() {
        // Only a Wi-Fi connection can be left. With ethernet the call succeeds without a request
        // or a change of state.
        connectTo(ethernetConnection());
        QVERIFY(awaitTask(manager->disconnect()).succeeded());
        QCOMPARE(api->calls, QStringList{});
        QCOMPARE(recorder->texts, QStringList{});
    }

    void leavingEndsTheConnectionAndFetchesIt() {
        connectTo(wifiConnection("Home", 4));
        // What the fetch after the leave will report. The disconnected state comes from this
        // answer and not from the leave request alone, which is why `getConnection` follows
        // `endConnection`.
        api->connection = Connection::empty();
        QVERIFY(awaitTask(manager->disconnect()).succeeded());
        QCOMPARE(api->calls, (QStringList{"endConnection", "getConnection"}));
        QCOMPARE(
            withoutLists(recorder->take()),
            (QStringList{"networkState(disconnecting Home <- connected Home)",
                         "networkState(disconnected <- disconnecting Home)", "forwardingUpdated(false)"}));
    }

    void failedLeaveReturnsToTheHeldConnection() {
        connectTo(wifiConnection("Home", 4));
        api->fail("endConnection", NetworkingError::timedOut());
        const TaskOutcome<void> outcome = awaitTask(manager->disconnect());
        QCOMPARE(outcome.errorAs<NetworkingError>(), std::optional(NetworkingError::timedOut()));
        // The state passes through disconnecting and then goes back to the connection held before.
        // The manager does not fetch it again; it puts back the one it knows.
        QCOMPARE(withoutLists(recorder->take()),
                 (QStringList{"networkState(disconnecting Home <- connected Home)",
                              "networkState(connected Home <- disconnecting Home)"}));
        // Connection messages with an uplink are taken again.
        socket->emitUpdate(SocketUpdate::connection(wifiConnection("Cafe", 5)));
        QCOMPARE(manager->currentConnection(), wifiConnection("Cafe", 5));
    }

    void forgettingDeletesAndRefreshes() {
        api->savedNetworks = {saved("Home", 4), saved("Cafe", 5)};
        QVERIFY(awaitTask(manager->forgetNetwork(saved("Cafe", 5))).succeeded());
        // The refresh after the deletion is what takes Cafe out of the manager's list, so the
        // deletion has to come first.
        QCOMPARE(api->calls, (QStringList{"deleteSavedNetwork(5)", "getAllSavedNetworks", "getConnection",
                                          "initiateScan", "getPolicies"}));
        QCOMPARE(manager->knownNetworks(), QList<WifiNetwork>{saved("Home", 4)});

        api->calls.clear();
        api->fail("deleteSavedNetwork", NetworkingError::unreachable());
        const TaskOutcome<void> outcome = awaitTask(manager->forgetNetwork(saved("Home", 4)));
        QCOMPARE(outcome.errorAs<NetworkingError>(), std::optional(NetworkingError::unreachable()));
        // A failed deletion ends the operation: the error is passed on and no refresh is sent.
        QCOMPARE(api->calls, QStringList{"deleteSavedNetwork(4)"});
    }

    // MARK: - A refused session

    // A request the Orbel refuses for its session goes to the session renewal, once: a read or an
    // action is sent again once renewed; signed out or a passing fault, the caller hears of it.
    void refusedSessionGoesToTheRenewal_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("answer");
        // Each of the seven requests is paired with each of the three answers, which gives 21
        // rows. The names have to match those the fake logs, as they serve both to script the
        // failure and to count the requests.
        for (const char* operation : {"getAlerts", "getPolicies", "getAllSavedNetworks", "initiateScan",
                                      "deleteSavedNetwork", "initiateConnection", "endConnection"}) {
            for (const auto& [name, answer] :
                 {std::pair{"renewed", ScriptedSessionRenewal::Answer::renewed},
                  std::pair{"signed out", ScriptedSessionRenewal::Answer::signedOut},
                  std::pair{"passing fault", ScriptedSessionRenewal::Answer::fault}}) {
                QTest::addRow("%s, %s", operation, name) << operation << int(answer);
            }
        }
    }
    void refusedSessionGoesToTheRenewal() {
        QFETCH(QString, operation);
        QFETCH(int, answer);
        ScriptedSessionRenewal renewal;
        renewal.answer = ScriptedSessionRenewal::Answer(answer);
        // The manager made in `init` has no session renewal, so it is replaced by one that has.
        // The new one runs on default timings and does not read the test's clock.
        destroyManager();
        makeManager({}, &renewal);
        api->savedNetworks = {saved("Home", 4)};
        // Refuses the first request only. With a lasting refusal the repeated request would fail
        // as well, and the renewed rows could not succeed.
        api->failOnce(operation, NetworkingError::unauthorized());

        // Some operations return a value and others none. This drops the value but keeps success
        // and error, so that the checks below can treat them all alike.
        const auto withoutValue = [](const auto& valued) {
            TaskOutcome<void> plain;
            plain.error = valued.error;
            if (valued.succeeded()) {
                plain.value.emplace();
            }
            return plain;
        };
        TaskOutcome<void> outcome;
        if (operation == u"getAlerts") {
            outcome = withoutValue(awaitTask(manager->fetchBlockedIPs()));
        } else if (operation == u"getPolicies") {
            outcome = withoutValue(awaitTask(manager->fetchPolicies()));
        } else if (operation == u"getAllSavedNetworks") {
            outcome = awaitTask(manager->fetchKnownNetworks());
        } else if (operation == u"initiateScan") {
            outcome = awaitTask(manager->scanForNetworks());
        } else if (operation == u"initiateConnection") {
            outcome = awaitTask(manager->initiateConnection(saved("Home", 4), false));
        } else if (operation == u"endConnection") {
            // There has to be a Wi-Fi connection to leave, or no request would go out and nothing
            // could be refused.
            connectTo(wifiConnection("Home", 4));
            outcome = awaitTask(manager->disconnect());
        } else {
            outcome = awaitTask(manager->forgetNetwork(saved("Home", 4)));
        }

        // One entry means the renewal was asked once, also when the repeated request was sent; its
        // value shows that the session of the refused request was handed over.
        QCOMPARE(renewal.answeredFor, QList<quint64>{7});
        const bool sentAgain = renewal.answer == ScriptedSessionRenewal::Answer::renewed;
        QCOMPARE(outcome.succeeded(), sentAgain);
        // The log holds names with or without arguments, such as "getPolicies" and
        // "deleteSavedNetwork(4)". The anchor and the word boundary match the whole name in both
        // forms. Later requests of a refresh have other names and are not counted.
        QCOMPARE(api->calls.filter(QRegularExpression(u"^"_qs + operation + u"\\b"_qs)).size(),
                 sentAgain ? 2 : 1);
        if (!sentAgain) {
            const auto error = outcome.errorAs<NetworkingError>();
            QVERIFY(error);
            // Signed out, the caller gets the refusal itself; after a passing fault it gets the
            // timeout the renewal threw.
            QCOMPARE(error->kind(), renewal.answer == ScriptedSessionRenewal::Answer::fault
                                        ? NetworkingError::Kind::timedOut
                                        : NetworkingError::Kind::unauthorized);
        }
        // The manager was given a pointer to a local object, so it has to be destroyed first.
        // `cleanup` calls `destroyManager` again afterwards, which therefore has to accept having
        // nothing left to destroy.
        destroyManager(); // before the renewal goes
    }

    // MARK: - Network list

    void networkListGroupsSortsAndMarks_data() {
        QTest::addColumn<QList<AccessPoint>>("accessPoints");
        QTest::addColumn<Connection>("connection");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<qint64>>("levels");
        // Six access points for five networks: Cafe appears twice, at 40 and 80, and counts with
        // the stronger one. Home and Attic tie at 70, alpha and Beta at 20, to test the order of
        // equals.
        const QList<AccessPoint> scan{accessPoint("Cafe", 40),  accessPoint("Home", 70),
                                      accessPoint("Cafe", 80),  accessPoint("Attic", 70),
                                      accessPoint("alpha", 20), accessPoint("Beta", 20)};
        // Descending order puts Home before Attic. It also puts alpha before Beta, because the
        // comparison respects case and lowercase letters have the higher codes; ignoring case
        // would swap the two.
        QTest::newRow("by level, ties by descending SSID")
            << scan << Connection::empty() << QStringList{"Cafe", "Home", "Attic", "alpha", "Beta"}
            << QList<qint64>{80, 70, 70, 20, 20};
        // The scan saw Home at 70, but the connection reports 55 and that value counts. Home
        // therefore drops behind Attic, which stays at 70.
        QTest::newRow("joined network takes its connected access point")
            << scan << wifiConnection("Home", 4, 55) << QStringList{"Cafe", "Attic", "Home", "alpha", "Beta"}
            << QList<qint64>{80, 70, 55, 20, 20};
        // At 90 Tower would lead the list if the connection alone could add a network. Only what
        // the scan found is listed.
        QTest::newRow("joined network not seen by the scan is missing")
            << scan << wifiConnection("Tower", 9, 90) << QStringList{"Cafe", "Home", "Attic", "alpha", "Beta"}
            << QList<qint64>{80, 70, 70, 20, 20};
        QTest::newRow("no access points")
            << QList<AccessPoint>{} << wifiConnection("Home", 4) << QStringList{} << QList<qint64>{};
    }
    void networkListGroupsSortsAndMarks() {
        QFETCH(QList<AccessPoint>, accessPoints);
        QFETCH(Connection, connection);
        QFETCH(QStringList, names);
        QFETCH(QList<qint64>, levels);
        // Two entries share one SSID. The list takes the id of the first, 4, as checked below.
        api->savedNetworks = {saved("Home", 4), saved("Home", 6)};
        loadSavedNetworks();
        connectTo(connection);

        socket->emitUpdate(SocketUpdate::scanResults(accessPoints));
        runQueuedWork();

        const QList<WifiNetwork> list = manager->availableNetworks();
        // The qualified name is needed because the local `names` from the test data hides the
        // helper function.
        QCOMPARE(NetworkFixtures::names(list), names);
        QList<qint64> strengths;
        for (const WifiNetwork& network : list) {
            strengths.append(network.signalStrength()->signal);
            QCOMPARE(network.id, network.ssid == "Home" ? std::optional<qint64>(4) : std::nullopt);
            QCOMPARE(bool(network.connectedAccessPoint),
                     connection.wifi && connection.wifi->network.ssid == network.ssid);
        }
        QCOMPARE(strengths, levels);
        if (!list.isEmpty()) {
            QCOMPARE(list.first().accessPoints->size(), 2); // Cafe at 40 and 80, in scan order
            QCOMPARE(list.first().accessPoints->first(), accessPoint("Cafe", 40));
        }
        // The update carries the same names in the same order as the list itself. It is announced
        // for an empty list as well, so listeners can clear what they show.
        QCOMPARE(recorder->take().last(), QStringLiteral("networkList(%1)").arg(names.join(", ")));
    }

    void networkCategoriesSplitTheListAroundTheJoinedNetwork() {
        api->savedNetworks = {saved("Attic", 7)};
        loadSavedNetworks();
        connectTo(wifiConnection("Home", 4));
        socket->emitUpdate(SocketUpdate::scanResults({accessPoint("Home", 70), accessPoint("Attic", 20),
                                                      accessPoint("Cafe", 80), accessPoint("Tower", 10)}));
        runQueuedWork();

        const NetworkCategories categories = manager->networkCategories();
        // The joined network comes from the connection, not from the scan list, and does not
        // appear again in the other groups.
        QCOMPARE(categories.connected, std::optional(wifiConnection("Home", 4).wifi->network));
        // A saved network is known whatever its strength: Attic is listed here at 20. Only unknown
        // networks are split, with Cafe at 80 as strong and Tower at 10 as weak.
        QCOMPARE(names(categories.known), QStringList{"Attic"});
        QCOMPARE(names(categories.unknownStrong), QStringList{"Cafe"});
        QCOMPARE(names(categories.unknownWeak), QStringList{"Tower"});
    }

    // MARK: - Blocked addresses

    void fetchedBlockedAddressesAreMergedAndSortedNewestFirst() {
        const QDateTime start = manager->sessionStartDate();
        const auto blockedAlert = [](const QString& ip, const QString& country, const QDateTime& date) {
            return DeviceAlert(DeviceAlert::CountryIPBlocked{ip, country, date});
        };
        // Live: one before the session start (kept until the next fetch), one after.
        socket->emitUpdate(SocketUpdate::alert(blockedAlert("10.0.0.9", "DE", start.addSecs(-5))));
        socket->emitUpdate(SocketUpdate::alert(blockedAlert("10.0.0.1", "US", start.addSecs(10))));
        // Live alerts are taken without looking at the session start, so the one dated 5 s before
        // it counts for now.
        QCOMPARE(manager->blockedIPs().size(), 2);
        recorder->take();

        // Each entry tests one rule: the first repeats a live alert, the second is of another
        // kind, the third has a known address at a new time, the next two are equal, and the last
        // is dated exactly at the session start.
        api->alerts = {blockedAlert("10.0.0.1", "US", start.addSecs(10)),
                       DeviceAlert(DeviceAlert::Kind::rebooting),
                       blockedAlert("10.0.0.1", "US", start.addSecs(30)),
                       blockedAlert("10.0.0.2", "FR", start.addSecs(20)),
                       blockedAlert("10.0.0.2", "FR", start.addSecs(20)),
                       blockedAlert("10.0.0.3", "NL", start)};
        const TaskOutcome<QList<BlockedIP>> outcome = awaitTask(manager->fetchBlockedIPs());

        // Dates are left at 30, 20 and 10 s. The same address at two times makes two entries,
        // while equal address, country and time make one. The alert at the start itself is
        // dropped, as only later ones count, and so is the live one from before it. The country
        // comes first here, the address first in the alert.
        const QList<BlockedIP> expected{{"US", "10.0.0.1", start.addSecs(30)},
                                        {"FR", "10.0.0.2", start.addSecs(20)},
                                        {"US", "10.0.0.1", start.addSecs(10)}};
        QCOMPARE(outcome.value, std::optional(expected));
        QCOMPARE(manager->blockedIPs(), expected);
        QCOMPARE(recorder->texts, QStringList{}); // replaced silently

        // After a reset only alerts dated after it count.
        now = now.addSecs(25);
        // The session start moves to 25 s after the old one. Of the alerts at 10, 20 and 30 s only
        // the last is still later than that.
        manager->reset();
        QCOMPARE(awaitTask(manager->fetchBlockedIPs()).value,
                 std::optional(QList<BlockedIP>{{"US", "10.0.0.1", start.addSecs(30)}}));

        api->fail("getAlerts", NetworkingError::unreachable());
        QVERIFY(awaitTask(manager->fetchBlockedIPs()).errorAs<NetworkingError>());
        // A failed fetch leaves the held list as it was and does not empty it.
        QCOMPARE(manager->blockedIPs().size(), 1);
    }

    // MARK: - Policies and lookups

    // A long run's alerts keep only the newest 10,000 addresses, live and fetched alike.
    void blockedAddressesKeepTheNewestTenThousand() {
        const QDateTime start = manager->sessionStartDate();
        const auto blocked = [&start](int n) {
            return DeviceAlert(DeviceAlert::CountryIPBlocked{
                QStringLiteral("10.%1.%2.%3").arg(n / 65536).arg((n / 256) % 256).arg(n % 256), "DE",
                start.addSecs(n + 1)});
        };
        // Five more than the limit, so the dates run from 1 to 10005 s and the five oldest have to
        // go. That leaves 6 s as the oldest and 10005 s as the newest.
        const int total = int(NetworkManager::maxBlockedIPs) + 5;
        for (int n = 0; n < total; ++n) {
            socket->emitUpdate(SocketUpdate::alert(blocked(n)));
        }
        QCOMPARE(NetworkManager::maxBlockedIPs, 10000);
        QCOMPARE(manager->blockedIPs().size(), 10000);
        QCOMPARE(manager->blockedIPs().first().date, start.addSecs(total));
        QCOMPARE(manager->blockedIPs().last().date, start.addSecs(6));

        // Two newer alerts, at 10006 and 10007 s, are merged into a full list. The entries at 6
        // and 7 s make room for them, so the oldest is now at 8 s.
        api->alerts = {blocked(total), blocked(total + 1)};
        const auto fetched = awaitTask(manager->fetchBlockedIPs());
        QCOMPARE(fetched.value->size(), 10000);
        QCOMPARE(fetched.value->first().date, start.addSecs(total + 2));
        QCOMPARE(fetched.value->last().date, start.addSecs(8));
    }

    void policiesTurnIntoTheDeniedWarning() {
        api->internetAccessPermitted = false;
        QCOMPARE(awaitTask(manager->fetchPolicies()).value, std::optional(Policies{false}));
        QCOMPARE(awaitTask(manager->fetchPolicies()).value, std::optional(Policies{false}));
        QCOMPARE(manager->networkWarnings(), QList<NetworkWarning>{NetworkWarning::internetDeniedByPolicy});
        // Two fetches with the same denial give one update, as the warning is already there the
        // second time.
        QCOMPARE(recorder->take(), QStringList{"networkWarningsUpdated"});

        api->internetAccessPermitted = true;
        QVERIFY(awaitTask(manager->fetchPolicies()).succeeded());
        QVERIFY(awaitTask(manager->fetchPolicies()).succeeded());
        QVERIFY(manager->networkWarnings().isEmpty());
        // With access permitted, each fetch is announced, also the second one, when there is no
        // warning left to remove.
        QCOMPARE(recorder->take(), (QStringList{"networkWarningsUpdated", "networkWarningsUpdated"}));

        api->fail("getPolicies", NetworkingError::unreachable());
        api->internetAccessPermitted = false;
        QVERIFY(awaitTask(manager->fetchPolicies()).errorAs<NetworkingError>());
        // The fake now denies access, but the request fails before that answer can arrive. The
        // policies of the last good fetch stay and nothing is announced.
        QVERIFY(manager->policies().internetAccessPermitted);
        QCOMPARE(recorder->texts, QStringList{});
    }

    void lookUpPassesTheRecordThrough() {
        api->whoisRecord.ip = QStringLiteral("198.51.100.7");
        api->whoisRecord.city = QStringLiteral("Amsterdam");
        // The record comes back unchanged as the result of the call. The manager announces
        // nothing, whether the lookup succeeds or fails.
        QCOMPARE(awaitTask(manager->lookUpIP("198.51.100.7")).value, std::optional(api->whoisRecord));
        QCOMPARE(api->calls, QStringList{"whois(198.51.100.7)"});
        api->fail("whois", NetworkingError::unreachable());
        QVERIFY(awaitTask(manager->lookUpIP("198.51.100.7")).errorAs<NetworkingError>());
        QCOMPARE(recorder->texts, QStringList{});
    }

    // MARK: - Secrets

    void passwordsNeverReachTheLog() {
        const QString password = QStringLiteral("Sekr3t-Wifi-Passw0rd");
        api->fail("initiateConnection", joinRefused);
        (void)awaitTask(manager->connect(scanned("Office", 75), password));
        (void)awaitTask(manager->connectToHiddenNetwork("Attic", password));
        // Seven characters, so this one is refused by the length rule. It covers the path where
        // the password never reaches a request but could still end up in an error text or a log
        // line.
        QVERIFY(awaitTask(manager->connect(scanned("Office", 75), "Shrt7Pw")).errorAs<NetworkManagerError>());

        QFile log(DebugManager::shared().file());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // Shows that the manager's lines do reach this file. Without it the two checks below would
        // also pass on an empty log.
        QVERIFY(text.contains("Setting network state from: "));
        QVERIFY(!text.contains(password.toUtf8()));
        QVERIFY(!text.contains("Shrt7Pw"));
    }
};

// The test class is declared in this source file and uses Q_OBJECT, so the generated moc code has
// to be included here, after the class is complete.
ORBEL_TEST_MAIN(TestNetworkManagerOperations)
#include "tst_networkmanageroperations.moc"
