/*
 * Checks NetworkUpdate and SocketUpdate as tagged values: a factory builds a case, kind() or
 * name() identifies it, and an accessor gives its payload only when the case matches.
 */
#include "NetworkUpdate.h"
#include "SocketUpdate.h"
#include "TestEnvironment.h"

class TestUpdates : public QObject {
    Q_OBJECT

private slots:
    void networkStateCarriesNewThenOld() {
        const NetworkState connecting =
            NetworkState::connecting(WifiNetwork{QStringLiteral("Home"), 3, {}, {}});
        // The new state comes first and the old one second; swapping them would still compile, as
        // both have the same type.
        const NetworkUpdate update = NetworkUpdate::networkState(connecting, NetworkState::disconnected());
        QCOMPARE(update.kind(), NetworkUpdate::Kind::networkState);
        QCOMPARE(update.networkState()->newState, connecting);
        QCOMPARE(update.networkState()->oldState, NetworkState::disconnected());
        // Accessors of other cases must come back empty, so that a listener can test them directly
        // instead of checking kind() first.
        QVERIFY(!update.flag() && !update.networkList() && !update.ipBlocked() &&
                !update.captivePortalMode());
    }

    void casesWithTheSamePayloadStayApart() {
        // isScanning and forwardingUpdated both carry a flag: the case tells them apart.
        QVERIFY(NetworkUpdate::isScanning(true) != NetworkUpdate::forwardingUpdated(true));
        // The dereference tells a stored false apart from an empty accessor, which a plain truth
        // test would confuse.
        QCOMPARE(*NetworkUpdate::forwardingUpdated(false).flag(), false);
        // Cases without a payload must differ by kind alone.
        QVERIFY(NetworkUpdate::networkAdded() != NetworkUpdate::networkWarningsUpdated());
        QVERIFY(SocketUpdate::connected() != SocketUpdate::disconnected());
        QCOMPARE(SocketUpdate::connected(), SocketUpdate::connected());
    }

    void socketPayloadsAreReadThroughTheirOwnCase() {
        const SocketUpdate scan =
            SocketUpdate::scanResults({AccessPoint{SignalStrength::fromLevel(70), "A", false}});
        QCOMPARE(scan.name(), QStringLiteral("scanResults"));
        QCOMPARE(scan.scanResults()->first().ssid, QStringLiteral("A"));
        // The payload may be reached only through scanResults().
        QVERIFY(!scan.alert() && !scan.connection() && !scan.networkConfiguration() && !scan.cloudStatus() &&
                !scan.captivePortalMode());
        const SocketUpdate portal = SocketUpdate::captivePortalMode(SocketCaptivePortalMode{true});
        QCOMPARE(portal.kind(), SocketUpdate::Kind::captivePortalMode);
        QVERIFY(portal.captivePortalMode()->active);
        QVERIFY(!portal.scanResults());
    }
};

ORBEL_TEST_MAIN(TestUpdates)
#include "tst_updates.moc"
