/*
 * Checks when the networking manager may switch the system's Wi-Fi off, how it schedules and
 * publishes the reminder about that, and which profile it reactivates to renew DHCP. The tests
 * build a fresh SystemNetworkingFixture, feed it services, path reports and refusals, and then
 * read back the commands run, the updates published and the manager's state. The user's switch
 * lives in shared settings outside the fixture, so init() turns it off before each test and a test
 * that needs it must turn it on. Some effects arrive after a task has finished, hence the polling
 * and short waits.
 */
#include "SystemNetworkingFixture.h"

#include "AwaitTask.h"
#include "TestEnvironment.h"

using namespace std::chrono_literals;

namespace {
void setSwitch(bool on) {
    UserSettingsManager::shared().setSystemWifiManagement(on);
}

// Makes the fixture's manager detect the service (a plain search over that one service).
void detect(SystemNetworkingFixture& f, const NetworkService& service) {
    // This replaces the fixture's whole list of services, so a test that needs several has to set
    // its own list after detecting.
    f.services->services = {service};
    // The router address is dereferenced unchecked: a service passed to this helper must have one.
    f.api.script(*service.interface.routerIp, {{true}});
    QVERIFY(!awaitTask(f.manager->findYorvDevice()).hung);
    QCOMPARE(f.manager->detectedInterface()->interfaceName, service.interface.interfaceName);
}

// Switches Wi-Fi off successfully and waits until the manager has recorded it.
void switchOff(SystemNetworkingFixture& f) {
    QCOMPARE(*awaitTask(f.manager->turnOffSystemWifi()).value, true);
    // The task's result can arrive before the flag is set, so the flag is polled instead of being
    // read once.
    QTRY_VERIFY(f.manager->systemWifiAutomaticallyDisabled());
}
} // namespace

class TestSystemWifiRule : public QObject {
    Q_OBJECT

private slots:
    void init() { setSwitch(false); }

    void shouldManageSystemWifi_data() {
        QTest::addColumn<WifiPathStatus>("path");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("detected"); // empty: none detected
        QTest::addColumn<bool>("detectedIsWifiProfile");
        QTest::addColumn<bool>("expected");
        // The baseline: a usable path, the switch on and nothing detected. The rows below vary the
        // path, the switch or the detected service from here.
        QTest::newRow("nothing detected") << WifiPathStatus::satisfied << true << QString() << false << true;
        QTest::newRow("Wi-Fi joinable")
            << WifiPathStatus::requiresConnection << true << QString() << false << true;
        QTest::newRow("Wi-Fi unusable") << WifiPathStatus::unsatisfied << true << QString() << false << false;
        QTest::newRow("switch off") << WifiPathStatus::satisfied << false << QString() << false << false;
        QTest::newRow("Orbel service")
            << WifiPathStatus::satisfied << true << QStringLiteral("Yorv Tarnic Orbel") << false << true;
        QTest::newRow("Wi-Fi service")
            << WifiPathStatus::satisfied << true << QStringLiteral("Wi-Fi") << false << false;
        // The name Cafe says nothing about Wi-Fi, so this row is refused through the profile flag
        // alone, where the row above is refused with the flag unset.
        QTest::newRow("Wi-Fi profile")
            << WifiPathStatus::satisfied << true << QStringLiteral("Cafe") << true << false;
    }
    void shouldManageSystemWifi() {
        QFETCH(WifiPathStatus, path);
        QFETCH(bool, switchOn);
        QFETCH(QString, detected);
        QFETCH(bool, detectedIsWifiProfile);
        QFETCH(bool, expected);
        SystemNetworkingFixture f;
        if (!detected.isEmpty()) {
            detect(f, SystemNetworkingFixture::service(detected, QStringLiteral("10.8.0.1"),
                                                       detectedIsWifiProfile));
        }
        f.wifiMonitor->report(path);
        setSwitch(switchOn);
        QCOMPARE(f.manager->shouldManageSystemWifi(), expected);
    }

    void turningOffRunsNothingWhenTheRuleForbidsIt() {
        SystemNetworkingFixture f;
        f.wifiMonitor->report(WifiPathStatus::satisfied);
        // The switch is still off from init(), so the rule forbids it although the path is
        // satisfied. The task completes with false rather than an error.
        QCOMPARE(*awaitTask(f.manager->turnOffSystemWifi()).value, false);
        QVERIFY(f.services->commands.isEmpty());
    }

    void turningOffRecordsItAndClearsThePendingReminder() {
        SystemNetworkingFixture f;
        setSwitch(true);
        f.wifiMonitor->report(WifiPathStatus::satisfied);
        // A reminder an hour away cannot fire during the test, so if its timer is gone at the end,
        // switching off has cleared it.
        f.manager->scheduleAlert(QDateTime::currentDateTime().addSecs(3600), true);
        switchOff(f);
        QCOMPARE(f.services->commands, QStringList{QStringLiteral("wifi off")});
        QVERIFY(!f.manager->hasAlertTimer());
    }

    void aFailedSwitchingOffIsReportedAndNotRecorded() {
        SystemNetworkingFixture f;
        setSwitch(true);
        f.wifiMonitor->report(WifiPathStatus::satisfied);
        f.services->refuse = true;
        QCOMPARE(*awaitTask(f.manager->turnOffSystemWifi()).value, false);
        // That something stays unset cannot be polled for, so a late recording gets 20 ms to show
        // up before the check.
        QTest::qWait(20);
        QVERIFY(!f.manager->systemWifiAutomaticallyDisabled());
    }

    void reminderIsPublishedOnlyAfterSwitchingOffWithTheSwitchOn() {
        SystemNetworkingFixture f;
        setSwitch(true);
        f.wifiMonitor->report(WifiPathStatus::satisfied); // not switched off yet: the check clears itself
        // Waiting for the timer to clear makes sure the check has run before the test claims that
        // nothing was published.
        QTRY_VERIFY(!f.manager->hasAlertTimer());
        QVERIFY(f.published.isEmpty());

        switchOff(f);
        f.wifiMonitor->report(WifiPathStatus::unsatisfied); // the Wi-Fi state plays no part
        QTRY_COMPARE(f.published.size(), 1);
        QCOMPARE(f.published[0].kind(), SystemNetworkingUpdate::Kind::systemWifiAlertTriggered);

        // The fired reminder stays set: further path changes schedule nothing.
        QVERIFY(f.manager->hasAlertTimer());
        f.wifiMonitor->report(WifiPathStatus::satisfied);
        QTest::qWait(20);
        QCOMPARE(f.published.size(), 1);

        // With the switch off, a due reminder publishes nothing and clears itself.
        setSwitch(false);
        // The override is needed because the fired reminder is still set; a request without it
        // would be ignored and the timer would stay.
        f.manager->scheduleAlert(QDateTime::currentDateTime(), true);
        QTRY_VERIFY(!f.manager->hasAlertTimer());
        QCOMPARE(f.published.size(), 1);
    }

    void onlyAnOverridingRequestReplacesAPendingReminder() {
        SystemNetworkingFixture f;
        setSwitch(true);
        f.wifiMonitor->report(WifiPathStatus::satisfied);
        switchOff(f);
        const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
        // Accepted without overriding, because switching off has left no reminder pending.
        f.manager->scheduleAlert(later, false);
        f.manager->scheduleAlert(QDateTime::currentDateTime(), false); // ignored: the first stays
        // Had the second request replaced the first, it would have been due at once and published
        // within this wait.
        QTest::qWait(30);
        QVERIFY(f.published.isEmpty());

        // Due in 10 ms and overriding, it takes the place of the reminder an hour away, so the
        // count goes from 0 to 1.
        f.manager->scheduleAlert(QDateTime::currentDateTime().addMSecs(10), true);
        QTRY_COMPARE(f.published.size(), 1);
        QTest::qWait(30);
        QCOMPARE(f.published.size(), 1); // the replaced one never fires
    }

    void renewingDHCPReactivatesTheProfile_data() {
        QTest::addColumn<std::optional<QString>>("service");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("renewed");
        QTest::addColumn<int>("commands");
        QTest::newRow("renewed") << std::optional<QString>(QStringLiteral("Yorv Tarnic Orbel")) << false
                                 << true << 1;
        // The service is in the list here; it is the command that is refused. One command is
        // therefore tried, and the result is false.
        QTest::newRow("failed") << std::optional<QString>(QStringLiteral("Gone")) << true << false << 1;
        // With no service named there is nothing to reactivate: the call counts as renewed and
        // runs no command.
        QTest::newRow("no service") << std::optional<QString>() << false << true << 0;
    }
    void renewingDHCPReactivatesTheProfile() {
        QFETCH(std::optional<QString>, service);
        QFETCH(bool, refused);
        QFETCH(bool, renewed);
        QFETCH(int, commands);
        SystemNetworkingFixture f;
        if (service) {
            f.services->services = {SystemNetworkingFixture::service(*service, QStringLiteral("10.8.0.1"))};
        }
        f.services->refuse = refused;
        QCOMPARE(*awaitTask(f.manager->renewDHCP(service)).value, renewed);
        QCOMPARE(f.services->commands.size(), commands);
        if (service) {
            // The command carries the service's id, which the fixture forms from "id:" and the
            // name unless a test sets another.
            QCOMPARE(f.services->commands[0], QStringLiteral("on id:") + *service);
        }
    }

    void renewingDHCPPicksTheDetectedServiceOfSeveralWithItsName() {
        SystemNetworkingFixture f;
        // All three services are named Dock, so only their ids can tell which one a command was
        // meant for. This one is disabled and has no router address.
        auto inactive = SystemNetworkingFixture::service(QStringLiteral("Dock"), std::nullopt);
        inactive.interface.isEnabled = false;
        inactive.id = QStringLiteral("inactive");
        auto other = SystemNetworkingFixture::service(QStringLiteral("Dock"), QStringLiteral("10.9.0.1"));
        other.id = QStringLiteral("other");
        auto detected = SystemNetworkingFixture::service(QStringLiteral("Dock"), QStringLiteral("10.9.0.2"));
        detected.id = QStringLiteral("detected");
        detect(f, detected);
        // The detected service comes last, so taking the first match, or the first enabled one,
        // would run the wrong command.
        f.services->services = {inactive, other, detected};
        QCOMPARE(*awaitTask(f.manager->renewDHCP(QStringLiteral("Dock"))).value, true);
        QCOMPARE(f.services->commands, QStringList{QStringLiteral("on detected")});

        f.services->commands.clear();
        // With the detected service gone from the list, the choice falls to the enabled one,
        // although the disabled one comes first.
        f.services->services = {inactive, other};
        QCOMPARE(*awaitTask(f.manager->renewDHCP(QStringLiteral("Dock"))).value, true);
        QCOMPARE(f.services->commands, QStringList{QStringLiteral("on other")});

        f.services->commands.clear();
        // A name that matches no service gives false without running a command, unlike a missing
        // name, which gives true.
        QCOMPARE(*awaitTask(f.manager->renewDHCP(QStringLiteral("Elsewhere"))).value, false);
        QVERIFY(f.services->commands.isEmpty());
    }
};

ORBEL_TEST_MAIN(TestSystemWifiRule)
#include "tst_systemwifirule.moc"
