/*
 * Pushes messages and alerts into a network manager through the fake socket manager, then compares
 * the exact sequence of updates it publishes and what its getters return. QtTest runs init()
 * before and cleanup() after each test slot, so a test starts with a new manager over new fakes.
 * Reactions to a message are recorded at once, list rebuilds need runQueuedWork(), and API answers
 * need the event loop to turn, through awaitTask, QTRY_COMPARE or qWait. Calling recorder->take()
 * between phases limits the next expected list to what came after it.
 */
#include "AwaitTask.h"
#include "TestEnvironment.h"
#include "tst_networkfakes.h"

#include "NetworkingError.h"

#include <QtTest>

#include <memory>

using namespace NetworkFixtures;

// The manager's state and the updates it publishes for event-channel messages, alerts,
// warnings, reset() and refresh().
class TestNetworkManagerEvents : public QObject, protected NetworkManagerFixture {
    Q_OBJECT

    void emitEvent(const SocketUpdate& update) { socket->emitUpdate(update); }
    // For alerts that are only a kind. Blocked-country alerts carry an address, a country and a
    // time, so their tests build them directly.
    void emitAlert(DeviceAlert::Kind kind) { emitEvent(SocketUpdate::alert(DeviceAlert(kind))); }

private slots:
    void init() { makeManager(); }
    // Runs even when a failed QCOMPARE or QVERIFY has returned early from the test, so the manager
    // is still destroyed before its recorder.
    void cleanup() { destroyManager(); }

    void startsDisconnectedAndScanningWithoutPublishing() {
        QVERIFY(manager->isScanningForNetworks());
        QCOMPARE(manager->networkState(), NetworkState::disconnected());
        QCOMPARE(manager->captivePortalMode(), CaptivePortalMode::inactive);
        QVERIFY(manager->policies().internetAccessPermitted);
        QCOMPARE(manager->currentConnection(), Connection::empty());
        // The manager has joined the socket manager's listeners by the time it is built, with no
        // separate start call.
        QCOMPARE(socket->listeners().size(), 1);
        // Rebuilds are queued rather than run at once, so an unwanted one would show only after
        // this.
        runQueuedWork();
        QCOMPARE(recorder->texts, QStringList{});
    }

    void connectionMessageSetsStateAndSchedulesTwoRebuilds() {
        api->savedNetworks = {saved("Home", 4)};
        emitEvent(SocketUpdate::scanResults({accessPoint("Home", 40), accessPoint("Cafe", 80)}));
        // Gets the rebuild caused by the scan out of the way, so the lists counted below come from
        // the connection message alone.
        runQueuedWork();
        recorder->take();

        emitEvent(SocketUpdate::connection(wifiConnection("Home", 4, 55)));
        // Taken before the queued work runs, so only the immediate updates are here: first the
        // state, then forwarding.
        QCOMPARE(recorder->take(),
                 (QStringList{"networkState(connected Home <- disconnected)", "forwardingUpdated(true)"}));
        runQueuedWork();
        // Two identical lists, because the rebuilds are not merged. Cafe at 80 comes before Home
        // at 55, so being connected does not put a network first.
        QCOMPARE(recorder->take(), (QStringList{"networkList(Cafe, Home)", "networkList(Cafe, Home)"}));
        // The joined network takes the connection's access point (55), not the scan's (40).
        const WifiNetwork home = manager->availableNetworks().at(1);
        QCOMPARE(home.connectedAccessPoint, std::optional<AccessPoint>(accessPoint("Home", 55)));

        // The same message again still publishes the state, but forwarding did not change.
        emitEvent(SocketUpdate::connection(wifiConnection("Home", 4, 55)));
        QCOMPARE(recorder->take(), QStringList{"networkState(connected Home <- connected Home)"});
    }

    void captivePortalModeFollowsConnectionsMessagesAndAlerts() {
        Connection portal = wifiConnection("Hotel", 9);
        portal.captivePortalDetected = true;
        emitEvent(SocketUpdate::connection(portal));
        // The repeated message publishes the state again, but the mode is already active and
        // forwarding already on, so neither is repeated.
        emitEvent(SocketUpdate::connection(portal));
        QCOMPARE(manager->captivePortalMode(), CaptivePortalMode::active);
        emitAlert(DeviceAlert::Kind::captivePortalNotSupported);
        // The flag in this message sets the mode directly: false turns unsupported into inactive,
        // and true on the next line makes it active.
        emitEvent(SocketUpdate::captivePortalMode(SocketCaptivePortalMode{false}));
        emitEvent(SocketUpdate::captivePortalMode(SocketCaptivePortalMode{true}));
        // The mode is already active here, so this alert adds no entry. After the timeout, the
        // same alert does publish active again.
        emitAlert(DeviceAlert::Kind::captivePortalDetected);
        emitAlert(DeviceAlert::Kind::captivePortalTimedOut);
        emitAlert(DeviceAlert::Kind::captivePortalDetected);
        // Forwarding being enabled ends the portal mode and also publishes the warnings, in the
        // order networkWarningsUpdated, then inactive.
        emitAlert(DeviceAlert::Kind::forwardingEnabled);
        QCOMPARE(manager->captivePortalMode(), CaptivePortalMode::inactive);
        emitAlert(DeviceAlert::Kind::captivePortalDetected);
        // Leaving the connected state drops the mode.
        emitEvent(SocketUpdate::connection(Connection::empty()));

        // On entering the connected state the mode follows the state change, but on leaving it
        // comes before. Code that listens to both depends on this order.
        QCOMPARE(withoutLists(recorder->take()), (QStringList{
                                                     "networkState(connected Hotel <- disconnected)",
                                                     "captivePortalMode(active)",
                                                     "forwardingUpdated(true)",
                                                     "networkState(connected Hotel <- connected Hotel)",
                                                     "captivePortalMode(unsupported)",
                                                     "captivePortalMode(inactive)",
                                                     "captivePortalMode(active)",
                                                     "captivePortalMode(inactive)",
                                                     "captivePortalMode(active)",
                                                     "networkWarningsUpdated",
                                                     "captivePortalMode(inactive)",
                                                     "captivePortalMode(active)",
                                                     "captivePortalMode(inactive)",
                                                     "networkState(disconnected <- connected Hotel)",
                                                     "forwardingUpdated(false)",
                                                 }));
    }

    void connectionMessagesAreFilteredWhileJoiningOrLeaving() {
        // Joining: every connection message is dropped.
        api->held.insert("initiateConnection");
        api->joinedConnection = wifiConnection("Home", 4);
        // The task runs at once up to its first wait, so the connecting state is already published
        // when this returns.
        QCoro::Task<> join = manager->initiateConnection(saved("Home", 4), false);
        QCOMPARE(recorder->take(), QStringList{"networkState(connecting Home <- disconnected)"});
        emitEvent(SocketUpdate::connection(wifiConnection("Cafe", 5)));
        emitEvent(SocketUpdate::connection(Connection::empty()));
        QCOMPARE(recorder->take(), QStringList{});
        // The event loop has not turned since the join began, so the call has not reached its gate
        // yet. Removing the name from held is enough to let it through once awaitTask turns the
        // loop.
        api->release("initiateConnection");
        QVERIFY(awaitTask(std::move(join)).succeeded());
        QCOMPARE(manager->networkState(), NetworkState::connected(wifiConnection("Home", 4)));
        // Drops the updates of the finished join, so the leaving phase is compared by itself.
        recorder->take();

        // Leaving: a connection that still has an uplink is dropped, one without is applied.
        api->held.insert("endConnection");
        QCoro::Task<> leave = manager->disconnect();
        // Ethernet counts as an uplink too, so this message must not pull the manager back out of
        // disconnecting.
        emitEvent(SocketUpdate::connection(ethernetConnection()));
        QCOMPARE(manager->networkState().kind(), NetworkState::Kind::disconnecting);
        // The message settles the state while endConnection is still unanswered; the expected list
        // already holds the disconnected state.
        emitEvent(SocketUpdate::connection(Connection::empty()));
        QCOMPARE(
            withoutLists(recorder->take()),
            (QStringList{"networkState(disconnecting Home <- connected Home)",
                         "networkState(disconnected <- disconnecting Home)", "forwardingUpdated(false)"}));
        // The late answer must still let the task end in success, although the state was settled
        // before it came.
        api->release("endConnection");
        QVERIFY(awaitTask(std::move(leave)).succeeded());
    }

    void scanMessagesAndAlertsDriveTheScanningFlag() {
        emitAlert(DeviceAlert::Kind::scanStarted); // already scanning: published again
        emitAlert(DeviceAlert::Kind::scanEnded);   // not this manager's
        // Results end the scan: the flag goes off at once, while the list follows as queued work.
        // Attic at 70 is listed before Cafe at 40.
        emitEvent(SocketUpdate::scanResults({accessPoint("Cafe", 40), accessPoint("Attic", 70)}));
        QCOMPARE(recorder->take(), (QStringList{"isScanning(true)", "isScanning(false)"}));
        QVERIFY(!manager->isScanningForNetworks());
        runQueuedWork();
        QCOMPARE(recorder->take(), QStringList{"networkList(Attic, Cafe)"});
    }

    void otherEventsChangeNothing() {
        for (const DeviceAlert::Kind kind :
             {DeviceAlert::Kind::securityAlert, DeviceAlert::Kind::internetBlockedByPolicy,
              DeviceAlert::Kind::logsUploaded, DeviceAlert::Kind::rebooting, DeviceAlert::Kind::haverelFailed,
              DeviceAlert::Kind::softwareUpdateFailed, DeviceAlert::Kind::firewallRulesUpdated,
              DeviceAlert::Kind::cloudConnected, DeviceAlert::Kind::cloudDisconnected}) {
            emitAlert(kind);
        }
        emitEvent(SocketUpdate::connected());
        emitEvent(SocketUpdate::disconnected());
        emitEvent(SocketUpdate::cloudStatus(OrbelCloudStatus{}));
        // Without this, a list rebuild queued by one of these events would go unnoticed.
        runQueuedWork();
        QCOMPARE(recorder->texts, QStringList{});
        // Requests are logged as soon as they are made, so an unwanted one would show here without
        // waiting for its answer.
        QCOMPARE(api->calls, QStringList{});
    }

    void networkAddedAlertReloadsSavedNetworks() {
        api->savedNetworks = {saved("Home", 4)};
        emitAlert(DeviceAlert::Kind::networkAdded);
        // The reload has to be answered before the update is published, so this polls while the
        // event loop turns. The whole record is compared, so an extra networkList entry would keep
        // it from matching.
        QTRY_COMPARE(recorder->texts, QStringList{"networkAdded"});
        QCOMPARE(manager->knownNetworks(), api->savedNetworks);

        // A failed reload is dropped: nothing changes, nothing is published.
        recorder->take();
        api->fail("getAllSavedNetworks", NetworkingError::unreachable());
        // The fake's list now differs from the manager's, so a reload applied despite the failure
        // would show as an empty list.
        api->savedNetworks = {};
        emitAlert(DeviceAlert::Kind::networkAdded);
        // The first call was the successful reload above. The second is logged before it fails, so
        // the wait below gives the failure time to arrive and be handled.
        QTRY_COMPARE(api->calls.size(), 2);
        QTest::qWait(20);
        QCOMPARE(recorder->texts, QStringList{});
        QCOMPARE(manager->knownNetworks(), QList<WifiNetwork>{saved("Home", 4)});
    }

    void routingScenarioAlertFetchesPolicies() {
        api->internetAccessPermitted = false;
        emitAlert(DeviceAlert::Kind::newRoutingScenarioApplied);
        // The alert carries no policy itself. The warning appears only after getPolicies has
        // answered that internet access is denied.
        QTRY_COMPARE(recorder->texts, QStringList{"networkWarningsUpdated"});
        QCOMPARE(manager->networkWarnings(), QList<NetworkWarning>{NetworkWarning::internetDeniedByPolicy});
        QVERIFY(!manager->policies().internetAccessPermitted);
    }

    void countryBlockedAlertGoesToTheFrontAndIsPublished() {
        // A time one minute before the session began shows that older blocks are still accepted
        // and published.
        const QDateTime beforeSession = manager->sessionStartDate().addSecs(-60);
        emitEvent(SocketUpdate::alert(DeviceAlert({"10.0.0.1", "US", beforeSession})));
        emitEvent(SocketUpdate::alert(DeviceAlert({"10.0.0.2", "FR", beforeSession})));
        emitEvent(SocketUpdate::alert(DeviceAlert({"10.0.0.1", "US", beforeSession})));
        QCOMPARE(recorder->take(),
                 (QStringList{"ipBlocked(10.0.0.1 US)", "ipBlocked(10.0.0.2 FR)", "ipBlocked(10.0.0.1 US)"}));
        // The repeated address is kept as a third entry rather than merged. The fields here run
        // country, address, time, while the alert takes the address first.
        QCOMPARE(manager->blockedIPs(), (QList<BlockedIP>{{"US", "10.0.0.1", beforeSession},
                                                          {"FR", "10.0.0.2", beforeSession},
                                                          {"US", "10.0.0.1", beforeSession}}));
    }

    void warningsAreAddedOnceAndRemovalAlwaysPublishes() {
        // The warning is not present, yet its removal is still published; this is the first of the
        // four updates counted at the end.
        manager->removeNetworkWarning(NetworkWarning::noInternet);
        manager->addNetworkWarning(NetworkWarning::internetDeniedByPolicy);
        // A duplicate neither grows the list nor publishes. The four updates are this test's two
        // removals and its two first-time additions.
        manager->addNetworkWarning(NetworkWarning::internetDeniedByPolicy);
        manager->addNetworkWarning(NetworkWarning::noInternet);
        QCOMPARE(manager->networkWarnings(),
                 (QList<NetworkWarning>{NetworkWarning::internetDeniedByPolicy, NetworkWarning::noInternet}));
        manager->removeNetworkWarning(NetworkWarning::internetDeniedByPolicy);
        QCOMPARE(manager->networkWarnings(), QList<NetworkWarning>{NetworkWarning::noInternet});
        QCOMPARE(recorder->take(), QStringList(4, "networkWarningsUpdated"));
    }

    void resetPublishesInOrderAndKeepsThePolicy() {
        api->internetAccessPermitted = false;
        // The denied policy is fetched before the reset, so the last check can tell a kept policy
        // from the default, which permits access.
        QVERIFY(awaitTask(manager->fetchPolicies()).succeeded());
        Connection portal = wifiConnection("Hotel", 9);
        portal.captivePortalDetected = true;
        emitEvent(SocketUpdate::connection(portal));
        emitEvent(SocketUpdate::scanResults({accessPoint("Hotel", 70)}));
        emitEvent(SocketUpdate::alert(DeviceAlert({"10.0.0.1", "US", QDateTime::currentDateTimeUtc()})));
        runQueuedWork();
        recorder->take();

        manager->reset();
        // The scan results had already turned the flag off, yet reset() publishes it again. The
        // empty list comes out at once, not as queued work, and no networkWarningsUpdated is
        // published although the warnings are cleared.
        QCOMPARE(recorder->take(), (QStringList{"isScanning(false)", "captivePortalMode(inactive)",
                                                "networkState(disconnected <- connected Hotel)",
                                                "forwardingUpdated(false)", "networkList()"}));
        runQueuedWork();
        // The reset also queues two rebuilds; with nothing saved, scanned or connected, they
        // publish empty lists again.
        QCOMPARE(recorder->take(), (QStringList{"networkList()", "networkList()"}));
        QVERIFY(manager->blockedIPs().isEmpty());
        QVERIFY(manager->networkWarnings().isEmpty());
        QVERIFY(manager->availableAccessPoints().isEmpty());
        QVERIFY(!manager->policies().internetAccessPermitted);
    }

    void refreshLoadsEverythingSideBySide() {
        api->savedNetworks = {saved("Home", 4)};
        api->connection = wifiConnection("Home", 4);
        api->scanResult = {accessPoint("Home", 70), accessPoint("Cafe", 30)};
        api->internetAccessPermitted = true;
        api->held = {"getAllSavedNetworks", "getConnection", "initiateScan", "getPolicies"};

        QCoro::Task<> refresh = manager->refresh();
        // Longer than the fake's one-millisecond wait, so the four calls can reach their gates and
        // stay there. If refresh() waited for one answer before the next request, calls would be
        // shorter.
        QTest::qWait(5);
        // All four requests are out before any of them has answered.
        QCOMPARE(api->calls,
                 (QStringList{"getAllSavedNetworks", "getConnection", "initiateScan", "getPolicies"}));
        // Answers are let go in the reverse order of the requests, so the result cannot rely on
        // saved networks arriving first.
        for (const QString& operation :
             QStringList{"getPolicies", "initiateScan", "getConnection", "getAllSavedNetworks"}) {
            api->release(operation);
        }
        QVERIFY(awaitTask(std::move(refresh)).succeeded());
        runQueuedWork();

        QCOMPARE(manager->knownNetworks(), api->savedNetworks);
        QCOMPARE(manager->currentConnection(), api->connection);
        QVERIFY(!manager->isScanningForNetworks());
        QCOMPARE(names(manager->availableNetworks()), (QStringList{"Home", "Cafe"}));
        // Scan results carry no id, so the 4 shows that the scanned Home was joined with the saved
        // one.
        QCOMPARE(manager->availableNetworks().first().id, std::optional<qint64>(4));
        // Saved networks load silently: no networkAdded.
        QVERIFY(!recorder->texts.contains("networkAdded"));
        QCOMPARE(recorder->texts.last(), QStringLiteral("networkList(Home, Cafe)"));
    }

    void refreshWithTheOrbelUnreachableKeepsWhatItHad() {
        api->savedNetworks = {saved("Home", 4)};
        api->scanResult = {accessPoint("Home", 70)};
        api->internetAccessPermitted = false;
        api->connection = wifiConnection("Home", 4);
        // A first refresh that succeeds gives the manager a denied policy to keep when the second
        // one fails.
        QVERIFY(awaitTask(manager->refresh()).succeeded());
        runQueuedWork();
        recorder->take();

        for (const char* operation :
             {"getAllSavedNetworks", "getConnection", "initiateScan", "getPolicies"}) {
            api->fail(operation, NetworkingError::unreachable());
        }
        // Outside the scan throttle, so the scan is requested (and fails).
        manager->reset();
        // The reset emptied the access points, so they are supplied again to give the failed scan
        // something to preserve. This also turns the scanning flag off.
        emitEvent(SocketUpdate::scanResults({accessPoint("Home", 70)}));
        recorder->take();
        // Forgets the first refresh's requests, so the count of four below belongs to the second.
        api->calls.clear();

        const TaskOutcome<void> outcome = awaitTask(manager->refresh());
        // None of the four errors reaches the caller: refresh() succeeds even when all its
        // requests fail.
        QVERIFY(outcome.succeeded());
        QCOMPARE(api->calls.size(), 4);
        // The reset dropped the Home connection and the failed request brought none back, although
        // the fake still holds one.
        QCOMPARE(manager->networkState(), NetworkState::disconnected());
        QCOMPARE(manager->availableAccessPoints(), QList<AccessPoint>{accessPoint("Home", 70)});
        QVERIFY(!manager->policies().internetAccessPermitted);
        // A failed scan does not leave the flag on.
        QVERIFY(!manager->isScanningForNetworks());
        // The flag goes on for the request and off again when it fails. The disconnected state is
        // published once more without having changed.
        QCOMPARE(withoutLists(recorder->take()),
                 (QStringList{"isScanning(true)", "networkState(disconnected <- disconnected)",
                              "isScanning(false)"}));
    }

    void destroyingResetsAndLeavesTheSocketManager() {
        emitEvent(SocketUpdate::connection(ethernetConnection()));
        recorder->take();
        manager.reset();
        // The portal mode was never active, so it has no entry here, unlike in the reset test.
        QCOMPARE(recorder->take(),
                 (QStringList{"isScanning(false)", "networkState(disconnected <- connected ethernet)",
                              "forwardingUpdated(false)", "networkList()"}));
        QCOMPARE(socket->listeners().size(), 0);
        // With no listener left, this message reaches nobody. Running the queue afterwards also
        // shows that rebuilds queued before the destruction no longer publish.
        emitEvent(SocketUpdate::connection(ethernetConnection()));
        runQueuedWork();
        QCOMPARE(recorder->texts, QStringList{});
    }
};

ORBEL_TEST_MAIN(TestNetworkManagerEvents)
#include "tst_networkmanagerevents.moc"
