/*
 * Tests how network services are listed, switched and renewed through NetworkManager, and how the
 * Wi-Fi state is derived from its devices. Calls go from the networking manager through
 * NetworkManagerServiceSource over D-Bus to a mock, whose profiles, active connections and
 * recorded calls are then inspected. The mock is started once and reset before each test, while a
 * new Fixture supplies fakes for the rest. Profiles are added before the services are listed,
 * since switching takes a service from that list. The shared user settings outlive a test, so a
 * test that turns Wi-Fi management on turns it off again.
 */
#include "DebugManager.h"
#include "NetworkManagerServiceSource.h"
#include "NetworkManagerWifiMonitor.h"
#include "SystemNetworkingFixture.h"

#include "AwaitTask.h"
#include "NetworkManagerMock.h"
#include "TestEnvironment.h"

#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

using Device = NetworkManagerWifiMonitor::Device;

namespace {
// Keeps the order of the list, so that comparing names also checks the sorting.
QStringList names(const QList<NetworkInterface>& services) {
    QStringList result;
    for (const NetworkInterface& service : services) {
        result.append(service.interfaceName);
    }
    return result;
}

// Opens the log anew on each call, so it sees what was written since the last one. A log that
// cannot be opened reads as empty text.
QString logText() {
    QFile log(DebugManager::shared().file());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// The manager over fakes, but with NetworkManager (the mock) as its source of network services.
struct Fixture : SystemNetworkingFixture {
    // Only the service source is replaced by the real one; the base fixture supplies the Wi-Fi
    // monitor and device API fakes that the tests script.
    Fixture()
        : SystemNetworkingFixture(std::make_unique<NetworkManagerServiceSource>()) {}

    // Dereferences the task's value, so it is meant for listings that succeed, an empty one
    // included.
    QList<NetworkService> services() { return *awaitTask(manager->listNetworkServices()).value; }
};
} // namespace

// The computer's network services through NetworkManager's D-Bus API, against a NetworkManager mock
// on a private system bus.
class TestNetworkManagerServices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(networkManager_.start()); }
    // Runs before each test and each data row, so profiles and recorded calls do not carry over
    // and call counts can be exact.
    void init() { networkManager_.reset(); }

    void listsProfilesWithTheOrbelServiceFirst() {
        // The colon and the backslash are the characters that nmcli escapes in terse output. Over
        // D-Bus the name must arrive exactly as it is.
        const QString wifiName = QStringLiteral("Home: 5GHz \\ upstairs");
        networkManager_.addProfile({{"id", "Wired connection 1"},
                                    {"active", true},
                                    {"address", "10.0.0.5"},
                                    {"gateway", "10.0.0.1"}});
        networkManager_.addProfile({{"id", wifiName},
                                    {"type", "802-11-wireless"},
                                    {"ssid", "Home"},
                                    {"active", true},
                                    {"address", "192.168.1.20"},
                                    {"gateway", "192.168.1.1"}});
        // Added third but expected first in the list; the other four keep the order in which they
        // were added.
        const QString orbel = networkManager_.addProfile({{"id", "Yorv Tarnic Orbel"},
                                                          {"active", true},
                                                          {"address", "192.168.61.2"},
                                                          {"gateway", "192.168.61.1"}});
        // Has no "active" entry, so it stands for a profile that is known but not in use: it is
        // listed as disabled, without address or router.
        networkManager_.addProfile({{"id", "Bridge 2"}, {"type", "bridge"}});
        networkManager_.addProfile(
            {{"id", "lo"}, {"type", "loopback"}, {"active", true}, {"address", "127.0.0.1"}});
        Fixture f;

        const QList<NetworkService> listed = f.services();
        QList<NetworkInterface> services;
        for (const NetworkService& service : listed) {
            services.append(service.interface);
        }
        QCOMPARE(names(services),
                 (QStringList{QStringLiteral("Yorv Tarnic Orbel"), QStringLiteral("Wired connection 1"),
                              wifiName, QStringLiteral("Bridge 2"), QStringLiteral("lo")}));
        // The id is the profile's D-Bus object path as returned by the mock, not the display name.
        QCOMPARE(listed[0].id, orbel);
        QCOMPARE(services[0].routerIp, QStringLiteral("192.168.61.1"));
        QCOMPARE(services[1].ipAddress, QStringLiteral("10.0.0.5")); // the first address, without its prefix
        QCOMPARE(services[1].routerIp, QStringLiteral("10.0.0.1"));
        QCOMPARE(services[2].routerIp, QStringLiteral("192.168.1.1"));
        QVERIFY(!services[3].isEnabled);
        QVERIFY(!services[3].routerIp && !services[3].ipAddress);
        QVERIFY(services[4].isEnabled);
        QVERIFY(!services[4].routerIp); // an empty gateway is no router
        QCOMPARE(services[4].ipAddress, QStringLiteral("127.0.0.1"));
        QCOMPARE((QList<bool>{listed[0].isWifi, listed[1].isWifi, listed[2].isWifi}),
                 (QList<bool>{false, false, true}));

        // The Wi-Fi profile counts as the computer's Wi-Fi service.
        f.wifiMonitor->report(WifiPathStatus::satisfied);
        // Management is switched on and the Wi-Fi path is satisfied, so the refusal checked below
        // can only come from the kind of service on which the device was found.
        UserSettingsManager::shared().setSystemWifiManagement(true);
        // The wired router does not answer as the device and the Wi-Fi router does, so the search
        // has to settle on the Wi-Fi profile.
        f.api.script(QStringLiteral("10.0.0.1"), {{false}});
        f.api.script(QStringLiteral("192.168.1.1"), {{true}});
        // Takes the device's own service out of the search, which would otherwise have a candidate
        // at 192.168.61.1. It is put back right after the search.
        SystemNetworkingFixture::setScanning(SystemNetworkingManager::orbelServiceName, false);
        QVERIFY(!awaitTask(f.manager->findYorvDevice()).hung);
        SystemNetworkingFixture::setScanning(SystemNetworkingManager::orbelServiceName, true);
        QCOMPARE(f.manager->detectedInterface()->interfaceName, wifiName);
        // The device is reached over Wi-Fi here, so switching Wi-Fi off would cut the very
        // connection in use.
        QVERIFY(!f.manager->shouldManageSystemWifi());
        UserSettingsManager::shared().setSystemWifiManagement(false);
    }

    void aProfileThatCannotBeReadIsSkipped() {
        networkManager_.addProfile({{"id", "Before"}});
        // The mock answers a read of this profile's settings with an error. It stands between two
        // readable ones to show that the listing goes on after the error instead of ending there.
        networkManager_.addProfile(
            {{"id", "Someone else's"}, {"settingsError", "org.freedesktop.NetworkManager.PermissionDenied"}});
        networkManager_.addProfile({{"id", "After"}, {"active", true}, {"gateway", "10.2.0.1"}});
        Fixture f;
        QCOMPARE(names(*awaitTask(f.manager->listNetworkInterfaces()).value),
                 (QStringList{QStringLiteral("Before"), QStringLiteral("After")}));
    }

    // Names that would be misread if they were ever used as a command argument, a
    // separator-delimited field or a lookup key. The switching must work the same for each of
    // them.
    void servicesAreSwitchedByPathNeverByName_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Dock");
        QTest::newRow("quotes") << QStringLiteral("Cafe \"Free\" 'WiFi'");
        QTest::newRow("command substitution") << QStringLiteral("$(touch pwned) `id`");
        QTest::newRow("line end and separator") << QStringLiteral("a\nb; touch pwned");
        QTest::newRow("leading dash") << QStringLiteral("--help");
        QTest::newRow("300 characters") << QString(300, u'x');
    }
    void servicesAreSwitchedByPathNeverByName() {
        QFETCH(QString, name);
        // Two profiles of the same name: one active, one not.
        const QString first =
            networkManager_.addProfile({{"id", name}, {"active", true}, {"gateway", "10.3.0.1"}});
        const QString second = networkManager_.addProfile({{"id", name}});
        Fixture f;
        const QList<NetworkService> services = f.services();
        QCOMPARE(services.size(), 2);
        QCOMPARE(services[0].interface.interfaceName, name);
        QCOMPARE(services[1].interface.interfaceName, name);
        // Both entries carry the same name, so the id alone tells which profile is meant.
        QCOMPARE((QStringList{services[0].id, services[1].id}), (QStringList{first, second}));

        // The first profile is the active one. After this call no profile is active, so the next
        // check cannot be met by a connection left over.
        QVERIFY(*awaitTask(f.manager->setNetworkServiceEnabled(services[0], false)).value);
        QVERIFY(networkManager_.activeProfiles().isEmpty());
        QVERIFY(*awaitTask(f.manager->setNetworkServiceEnabled(services[1], true)).value);
        QCOMPARE(networkManager_.activeProfiles(), QStringList{second});
        const auto activations =
            networkManager_.calls(NetworkManagerMock::managerPath, QStringLiteral("ActivateConnection"));
        // Exactly one activation was sent, and its first argument is the path of the second
        // profile. A lookup by name could have picked the first one.
        QCOMPARE(activations.size(), 1);
        QCOMPARE(activations[0].value(0).value<QDBusObjectPath>().path(), second);

        // Switching off a service that is off is refused by NetworkManager, and reported.
        QVERIFY(!*awaitTask(f.manager->setNetworkServiceEnabled(services[0], false)).value);
    }

    void refusalsAreReportedAsFailures() {
        // The profile is active but the mock refuses to activate it, which covers both switching
        // it on and renewing it.
        networkManager_.addProfile({{"id", "Guarded"},
                                    {"active", true},
                                    {"gateway", "10.4.0.1"},
                                    {"activationError", "org.freedesktop.NetworkManager.PermissionDenied"}});
        Fixture f;
        const QList<NetworkService> services = f.services();
        QVERIFY(!*awaitTask(f.manager->setNetworkServiceEnabled(services[0], true)).value);
        // A renewal activates the profile again, so it meets the same refusal. The log must give
        // the service's name and the D-Bus error name.
        QVERIFY(!*awaitTask(f.manager->renewDHCP(QStringLiteral("Guarded"))).value);
        QVERIFY(logText().contains(QStringLiteral("Renewing DHCP on Guarded failed: "
                                                  "org.freedesktop.NetworkManager.PermissionDenied")));
        // A copy of a real service with an id that is not a valid object path. It must end as an
        // ordinary failure.
        NetworkService unknown = services[0];
        unknown.id = QStringLiteral("not a path");
        QVERIFY(!*awaitTask(f.manager->setNetworkServiceEnabled(unknown, true)).value);
        // The refused calls left the state alone: the profile that was active at the start still
        // is.
        QCOMPARE(networkManager_.activeProfiles().size(), 1);
    }

    void renewingDHCPReactivatesTheProfile() {
        // A second active profile, listed to show that renewing one service leaves the others
        // connected.
        networkManager_.addProfile({{"id", "Other"}, {"active", true}, {"gateway", "10.5.0.1"}});
        const QString orbel = networkManager_.addProfile(
            {{"id", "Yorv Tarnic Orbel"}, {"active", true}, {"gateway", "192.168.61.1"}});
        Fixture f;
        QVERIFY(*awaitTask(f.manager->renewDHCP(QStringLiteral("Yorv Tarnic Orbel"))).value);
        const auto activations =
            networkManager_.calls(NetworkManagerMock::managerPath, QStringLiteral("ActivateConnection"));
        // The renewal is a single activation of the named profile, with its path found from the
        // name.
        QCOMPARE(activations.size(), 1);
        QCOMPARE(activations[0].value(0).value<QDBusObjectPath>().path(), orbel);
        QCOMPARE(networkManager_.activeProfiles().size(), 2); // the same two, one with a new connection
        QVERIFY(networkManager_.activeProfiles().contains(orbel));
    }

    void switchingWifiOffClearsWirelessEnabled() {
        Fixture f;
        // Switching off depends on both conditions: Wi-Fi in use and management allowed by the
        // user.
        f.wifiMonitor->report(WifiPathStatus::satisfied);
        UserSettingsManager::shared().setSystemWifiManagement(true);
        QVERIFY(*awaitTask(f.manager->turnOffSystemWifi()).value);
        UserSettingsManager::shared().setSystemWifiManagement(false);
        // Reads the property back from the mock, so the check covers the effect on NetworkManager
        // and not just the returned success.
        QCOMPARE(networkManager_.property(NetworkManagerMock::managerPath,
                                          NetworkManagerMock::managerInterface,
                                          QStringLiteral("WirelessEnabled")),
                 QVariant(false));
    }

    // Each device is a pair of type and state. Going by the rows, type 2 is Wi-Fi and type 1
    // wired; for Wi-Fi, state 100 means connected, 30 joinable, 70 joining, 20 radio off and 10
    // unmanaged.
    void wifiPathFromDeviceStates_data() {
        QTest::addColumn<QList<Device>>("devices");
        QTest::addColumn<WifiPathStatus>("status");
        const Device ethernetUp{1, 100};
        // The wired device is also at 100, as it is in the "radio off" row, where the result is
        // unsatisfied: only Wi-Fi devices count.
        QTest::newRow("connected") << QList<Device>{ethernetUp, {2, 100}} << WifiPathStatus::satisfied;
        QTest::newRow("radio off") << QList<Device>{ethernetUp, {2, 20}} << WifiPathStatus::unsatisfied;
        QTest::newRow("joinable") << QList<Device>{{2, 30}} << WifiPathStatus::requiresConnection;
        QTest::newRow("joining") << QList<Device>{{2, 70}} << WifiPathStatus::requiresConnection;
        QTest::newRow("unmanaged") << QList<Device>{{2, 10}} << WifiPathStatus::unsatisfied;
        // The best device decides, whatever the order: the first is unavailable, but the second is
        // connected, so the path is satisfied.
        QTest::newRow("one of two in use") << QList<Device>{{2, 20}, {2, 100}} << WifiPathStatus::satisfied;
        QTest::newRow("no Wi-Fi device") << QList<Device>{ethernetUp} << WifiPathStatus::unsatisfied;
        QTest::newRow("no device") << QList<Device>{} << WifiPathStatus::unsatisfied;
    }
    void wifiPathFromDeviceStates() {
        QFETCH(QList<Device>, devices);
        QFETCH(WifiPathStatus, status);
        QCOMPARE(NetworkManagerWifiMonitor::statusFromDevices(devices), status);
    }

    void wifiMonitorFollowsNetworkManagerSignals() {
        NetworkManagerWifiMonitor monitor;
        QSignalSpy reports(&monitor, &IWifiPathMonitor::wifiPathChanged);
        monitor.start();
        // The monitor reports its starting state without waiting for a change, even when there is
        // no Wi-Fi device at all.
        QTRY_COMPARE(reports.size(), 1);
        QCOMPARE(reports.last()[0].value<WifiPathStatus>(), WifiPathStatus::unsatisfied);

        // From here on the checks look at the last report and retry, because the signals arrive
        // through the event loop and the number of reports is not fixed.
        const QString device =
            networkManager_.addWifiDevice(QStringLiteral("wlan9"), 30); // added, disconnected
        QTRY_COMPARE(reports.last()[0].value<WifiPathStatus>(), WifiPathStatus::requiresConnection);
        networkManager_.setProperty(device, NetworkManagerMock::deviceInterface, QStringLiteral("State"),
                                    100u);
        QTRY_COMPARE(reports.last()[0].value<WifiPathStatus>(), WifiPathStatus::satisfied);
        networkManager_.setProperty(device, NetworkManagerMock::deviceInterface, QStringLiteral("State"),
                                    20u);
        QTRY_COMPARE(reports.last()[0].value<WifiPathStatus>(), WifiPathStatus::unsatisfied);
        // Brings the device back to connected before the service stops. Otherwise the last report
        // would already be unsatisfied and the check after the stop would pass without a new one.
        networkManager_.setProperty(device, NetworkManagerMock::deviceInterface, QStringLiteral("State"),
                                    100u);
        QTRY_COMPARE(reports.last()[0].value<WifiPathStatus>(), WifiPathStatus::satisfied);

        networkManager_.stop(); // NetworkManager leaves: no Wi-Fi
        QTRY_COMPARE(reports.last()[0].value<WifiPathStatus>(), WifiPathStatus::unsatisfied);
        // The mock is started only once for the class, in initTestCase, so a test that stops it in
        // the middle has to start it again.
        QVERIFY(networkManager_.start());
    }

    void withoutNetworkManagerNothingIsListedAndNothingWaits() {
        networkManager_.stop();
        Fixture f;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(f.services().isEmpty());
        // Built by hand, since nothing can be listed. The path is well formed, so the failure
        // comes from the absent service and not from a bad id.
        NetworkService gone;
        gone.interface.interfaceName = QStringLiteral("Gone");
        gone.id = QStringLiteral("/org/freedesktop/NetworkManager/Settings/1");
        QVERIFY(!*awaitTask(f.manager->setNetworkServiceEnabled(gone, true)).value);
        // Meets the conditions for switching Wi-Fi off, so that the call really tries to reach
        // NetworkManager and fails there.
        f.wifiMonitor->report(WifiPathStatus::satisfied);
        UserSettingsManager::shared().setSystemWifiManagement(true);
        QVERIFY(!*awaitTask(f.manager->turnOffSystemWifi()).value);
        UserSettingsManager::shared().setSystemWifiManagement(false);
        // A call that waited for an answer would have taken its whole time-out, the shortest being
        // the reads'; the calls here fail at once, however loaded the machine.
        QVERIFY(clock.elapsed() < NetworkManagerBus::readTimeout);
        // Several calls above met the missing service, but the log says so once, not once for each
        // call.
        QCOMPARE(logText().count(QStringLiteral("NetworkManager is not running")), 1);

        // Nor with no bus at all.
        NetworkManagerServiceSource noBus(NetworkManagerBus(QDBusConnection(QStringLiteral("no such bus"))));
        // A connection looked up by an unknown name is not connected. The listing must still
        // finish, with an empty list as its value and not an error.
        const auto listed = awaitTask(noBus.networkServices());
        QVERIFY(!listed.hung && listed.value->isEmpty());
    }

private:
    // One mock for the whole class. Tests reach it directly to arrange profiles and to inspect
    // what the manager did.
    NetworkManagerMock networkManager_;
};

ORBEL_TEST_MAIN(TestNetworkManagerServices)
#include "tst_networkmanagerservices.moc"
