/*
 * Checks how device states compare, print and answer two yes/no questions, and how an update hands
 * back the payload it was built with. Each slot builds its own values and shares nothing with the
 * others, so their order does not matter. The one link is by name: Qt Test calls stateSets once
 * for each row that stateSets_data adds.
 */
#include "DeviceState.h"
#include "DeviceUpdate.h"

#include "TestEnvironment.h"

#include <stdexcept>

class TestDeviceState : public QObject {
    Q_OBJECT

private slots:
    void equalityComparesTheCaseOnly() {
        const DeviceState first = DeviceState::makeError(std::runtime_error("first"));
        const DeviceState second = DeviceState::makeError(std::runtime_error("second"));
        // The messages differ, yet the two errors must be equal, so an equality that looked at the
        // message would fail here.
        QCOMPARE(first, second);
        QVERIFY(first != DeviceState(DeviceState::disconnected));
        QCOMPARE(DeviceState(DeviceState::initializing), DeviceState(DeviceState::initializing));
        QVERIFY(DeviceState(DeviceState::initializing) != DeviceState(DeviceState::initialized));
        QCOMPARE(DeviceState(), DeviceState(DeviceState::disconnected)); // the starting state
    }

    void textFormNamesTheCaseAndTheError() {
        QCOMPARE(DeviceState(DeviceState::connectedNotAuthenticated).description(),
                 QStringLiteral("connectedNotAuthenticated"));
        QCOMPARE(DeviceState(DeviceState::rebootRequired).description(), QStringLiteral("rebootRequired"));
        QCOMPARE(DeviceState::makeError(std::runtime_error("no answer")).description(),
                 QStringLiteral("error(no answer)"));
        // An error state made straight from the case has no message, and its text keeps the
        // parentheses with nothing between them.
        QCOMPARE(DeviceState(DeviceState::error).description(), QStringLiteral("error()"));
    }

    void stateSets_data() {
        // The state travels as an int and stateSets casts it back to the case. QFETCH must name
        // the same types and column names as these calls, or the fetch aborts the test.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("skipsInitialization");
        QTest::addColumn<bool>("suppressesWifiAlert");
        QTest::newRow("error") << int(DeviceState::error) << false << false;
        QTest::newRow("connectedAuthenticated") << int(DeviceState::connectedAuthenticated) << true << false;
        QTest::newRow("connectedNotAuthenticated")
            << int(DeviceState::connectedNotAuthenticated) << true << false;
        QTest::newRow("detected") << int(DeviceState::detected) << false << true;
        QTest::newRow("initializing") << int(DeviceState::initializing) << true << true;
        QTest::newRow("initialized") << int(DeviceState::initialized) << true << true;
        QTest::newRow("disconnected") << int(DeviceState::disconnected) << false << true;
        QTest::newRow("rebootRequired") << int(DeviceState::rebootRequired) << false << true;
        // Unlike rebootRequired just above, rebooting does not suppress the alert.
        QTest::newRow("rebooting") << int(DeviceState::rebooting) << false << false;
    }
    void stateSets() {
        QFETCH(int, state);
        QFETCH(bool, skipsInitialization);
        QFETCH(bool, suppressesWifiAlert);
        const DeviceState value(static_cast<DeviceState::Case>(state));
        QCOMPARE(value.skipsInitializationOnConnect(), skipsInitialization);
        QCOMPARE(value.suppressesSystemWifiAlert(), suppressesWifiAlert);
    }

    void updatesCarryTheirPayloads() {
        const DeviceUpdate change = DeviceUpdate::deviceState(DeviceState(DeviceState::detected),
                                                              DeviceState(DeviceState::disconnected));
        QCOMPARE(change.kind(), DeviceUpdate::Kind::deviceState);
        QCOMPARE(change.newState(), DeviceState(DeviceState::detected));
        QCOMPARE(change.oldState(), DeviceState(DeviceState::disconnected));
        // Asking for the payload of another kind must throw, not return an empty address.
        QVERIFY_THROWS_EXCEPTION(std::bad_variant_access, change.routerIp());

        const DeviceUpdate manual = DeviceUpdate::manualConfigurationRequired(QStringLiteral("10.0.0.1"));
        QCOMPARE(manual.kind(), DeviceUpdate::Kind::manualConfigurationRequired);
        QCOMPARE(manual.routerIp(), QStringLiteral("10.0.0.1"));
        QCOMPARE(DeviceUpdate::softwareUpdate(SoftwareUpdateState::installing).softwareUpdateState(),
                 SoftwareUpdateState::installing);
        // Here the kind matches, so the accessor returns normally with an empty optional instead
        // of throwing.
        QVERIFY(!DeviceUpdate::orbelConfiguration(std::nullopt).configuration());
    }
};

ORBEL_TEST_MAIN(TestDeviceState)
#include "tst_devicestate.moc"
