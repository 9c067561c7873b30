// The app-wide reactions over fake managers and a system networking manager on fake backends.

#include "AppDelegate.h"
#include "MenuController.h"
#include "ShellFixtures.h"
#include "ShellPrompts.h"
#include "SystemNetworkingFixture.h"
#include "TrayFallback.h"
#include "UserSettingsManager.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QQmlEngine>
#include <QTimeZone>
#include <QtTest>

using namespace ShellFixtures;

namespace {
struct DelegateFixture {
    SystemNetworkingFixture system;
    FakeDeviceManager* device = nullptr;
    FakeNetworkManager* network = nullptr;
    SystemNetworkingManager* systemManager = nullptr; // owned by the delegate
    FakeWindowManager* windows = nullptr;             // owned by the delegate
    QStringList opened;
    QStringList started; // program and arguments
    QStringList installed{QStringLiteral("gnome-control-center")};
    bool programsStart = true;
    int quits = 0;
    std::unique_ptr<AppDelegate> delegate;

    // menuWindow: the menu gets a window of its own while no tray shows the icon, as in the app.
    explicit DelegateFixture(std::unique_ptr<StatusBar> trayIcon = nullptr, bool menuWindow = false) {
        UserSettingsManager::shared().setSystemWifiManagement(true);
        system.wifiMonitor->report(WifiPathStatus::satisfied); // the computer's Wi-Fi is on
        AppDelegate::Services services;
        auto deviceManager = std::make_unique<FakeDeviceManager>();
        auto networkManager = std::make_unique<FakeNetworkManager>();
        device = deviceManager.get();
        network = networkManager.get();
        services.deviceManager = std::move(deviceManager);
        services.networkManager = std::move(networkManager);
        systemManager = system.manager.get();
        services.systemNetworkingManager = std::move(system.manager);

        ShellEnvironment environment;
        environment.openURL = [this](const QString& url) { opened << url; };
        environment.quit = [this] { ++quits; };
        environment.now = &ShellFixtures::now;
        environment.showWifiNetworksWhenEthernetConnected = [] { return false; };
        environment.captivePortalProbeURL = [] { return QStringLiteral("http://127.0.0.1:9/probe"); };
        environment.menuWindowWithoutTray = menuWindow;
        environment.findProgram = [this](const QString& program) {
            return installed.contains(program) ? QStringLiteral("/usr/bin/") + program : QString();
        };
        environment.startProgram = [this](const QString& program, const QStringList& arguments) {
            started << (QStringList{program} + arguments).join(u' ');
            return programsStart;
        };
        auto windowManager = std::make_unique<FakeWindowManager>();
        windows = windowManager.get();
        delegate = std::make_unique<AppDelegate>(std::move(services), std::move(windowManager), environment,
                                                 ShellTimings{}, std::move(trayIcon));
    }
    int wifiOffCommands() const { return int(system.services->commands.count(QStringLiteral("wifi off"))); }
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }
};
} // namespace

class TestAppDelegate : public QObject {
    Q_OBJECT

private slots:
    void trayAloneLoadsNoQml() {
        DelegateFixture f;
        f.device->moveTo(DeviceState::disconnected);
        f.settle();
        QVERIFY(qApp->findChildren<QQmlEngine*>().isEmpty());
    }

    // Start-up shows the tray icon before the services exist; the delegate built afterwards drives
    // that same icon instead of showing a second one.
    void trayIconShownFirstIsTheOneTheMenuDrives() {
        std::unique_ptr<StatusBar> early = AppDelegate::showTrayIcon();
        StatusBar* const bar = early.get();
        // Without a StatusNotifierItem host, the XEmbed icon (once the session bus, if any, answered).
        QTRY_VERIFY(bar->trayIcon());
        QVERIFY(bar->trayIcon()->isVisible());
        QCOMPARE(bar->imageName(), QStringLiteral("DeviceNotConnected"));
        QVERIFY(bar->trayIcon()->contextMenu() == &bar->menu());

        DelegateFixture f(std::move(early));
        QCOMPARE(&f.delegate->menuController().statusBar(), bar);
        QVERIFY(bar->trayIcon()->isVisible());
        f.device->moveTo(DeviceState::error);
        f.settle();
        QCOMPARE(bar->imageName(), QStringLiteral("DeviceError"));
        QVERIFY(!f.delegate->menuController().model().isEmpty());
    }

    void wifiGoesOffOnlyWhenTheUplinkFirstConnectsWhileSignedIn() {
        DelegateFixture f;
        const NetworkState home =
            NetworkState::connected(wifiConnection(network(QStringLiteral("Home"), 70)));
        f.network->moveTo(home); // not signed in: nothing
        QCOMPARE(f.wifiOffCommands(), 0);

        f.network->state = NetworkState::disconnected();
        f.device->state = DeviceState::connectedAuthenticated;
        f.network->moveTo(home);
        QCOMPARE(f.wifiOffCommands(), 1);
        f.network->moveTo(NetworkState::connected(wifiConnection(network(QStringLiteral("Other"), 70))));
        QCOMPARE(f.wifiOffCommands(), 1);
    }

    void signInRefreshesTheConnection() {
        DelegateFixture f;
        f.network->state = NetworkState::connected(Connection::empty());
        f.device->moveTo(DeviceState::connectedAuthenticated);
        QTRY_COMPARE(f.network->calls,
                     (QStringList{QStringLiteral("fetchConnection"), QStringLiteral("refresh")}));
        QTRY_COMPARE(f.wifiOffCommands(), 1);

        // An Orbel without Wi-Fi fetches the connection again instead of scanning.
        f.network->calls.clear();
        f.device->config = configuration(false);
        f.device->moveTo(DeviceState::connectedAuthenticated);
        QTRY_COMPARE(f.network->calls,
                     (QStringList{QStringLiteral("fetchConnection"), QStringLiteral("fetchConnection")}));
    }

    void forwardingStopped_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("failure"); // -1: the check succeeds
        QTest::addColumn<QStringList>("calls");
        const QStringList check{QStringLiteral("fetchCurrentUser")};
        QTest::newRow("401 signs out") << true << int(NetworkingError::Kind::unauthorized)
                                       << (check + QStringList{QStringLiteral("signOut")});
        QTest::newRow("time-out keeps the session") << true << int(NetworkingError::Kind::timedOut) << check;
        QTest::newRow("still signed in") << true << -1 << check;
        QTest::newRow("not signed in: no check")
            << false << int(NetworkingError::Kind::unauthorized) << QStringList{};
    }
    void forwardingStopped() {
        QFETCH(bool, signedIn);
        QFETCH(int, failure);
        QFETCH(QStringList, calls);
        DelegateFixture f;
        f.device->state =
            signedIn ? DeviceState::connectedAuthenticated : DeviceState::connectedNotAuthenticated;
        if (failure == int(NetworkingError::Kind::unauthorized)) {
            f.device->currentUserFailure = std::make_exception_ptr(NetworkingError::unauthorized());
        } else if (failure == int(NetworkingError::Kind::timedOut)) {
            f.device->currentUserFailure = std::make_exception_ptr(NetworkingError::timedOut());
        }
        f.device->signOutFailure = std::make_exception_ptr(NetworkingError::unreachable()); // ignored
        f.network->publish(NetworkUpdate::forwardingUpdated(true));
        f.network->publish(NetworkUpdate::forwardingUpdated(false));
        QTest::qWait(20);
        f.settle();
        QCOMPARE(f.device->calls, calls);
    }

    void windowsFollowTheDeviceState_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("windowCalls");
        QTest::addColumn<QStringList>("networkCalls");
        const QString closeAll = QStringLiteral("closeAllWindows");
        QTest::newRow("not signed in")
            << int(DeviceState::connectedNotAuthenticated)
            << QStringList{closeAll, QStringLiteral("showOnboardingWindow")} << QStringList{};
        QTest::newRow("disconnected") << int(DeviceState::disconnected) << QStringList{closeAll}
                                      << QStringList{QStringLiteral("reset")};
        QTest::newRow("reboot required")
            << int(DeviceState::rebootRequired) << QStringList{closeAll} << QStringList{};
        QTest::newRow("rebooting") << int(DeviceState::rebooting) << QStringList{closeAll} << QStringList{};
        QTest::newRow("error") << int(DeviceState::error) << QStringList{closeAll} << QStringList{};
        QTest::newRow("detected") << int(DeviceState::detected) << QStringList{} << QStringList{};
        QTest::newRow("initializing") << int(DeviceState::initializing) << QStringList{} << QStringList{};
    }
    void windowsFollowTheDeviceState() {
        QFETCH(int, state);
        QFETCH(QStringList, windowCalls);
        QFETCH(QStringList, networkCalls);
        DelegateFixture f;
        f.device->moveTo(DeviceState::Case(state));
        QCOMPARE(f.windows->calls, windowCalls);
        QCOMPARE(f.network->calls, networkCalls);
    }

    // Another launch brings the setup window forward while the computer is not signed in, and the
    // menu's window in every state (no tray shows the icon here: the window is the way in).
    void anotherLaunchBringsAWindowForward_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("windowCalls");
        QTest::newRow("not signed in") << int(DeviceState::connectedNotAuthenticated)
                                       << QStringList{QStringLiteral("showOnboardingWindow")};
        QTest::newRow("signed in") << int(DeviceState::connectedAuthenticated) << QStringList{};
        QTest::newRow("disconnected") << int(DeviceState::disconnected) << QStringList{};
    }
    void anotherLaunchBringsAWindowForward() {
        QFETCH(int, state);
        QFETCH(QStringList, windowCalls);
        DelegateFixture f(nullptr, true);
        f.device->moveTo(DeviceState::Case(state));
        f.windows->calls.clear();
        f.delegate->showWindowForAnotherLaunch();
        QCOMPARE(f.windows->calls, windowCalls);
        QVERIFY(f.delegate->trayFallback()->windowShown());
    }

    void captivePortalOpensTheProbePage() {
        DelegateFixture f;
        f.network->publish(NetworkUpdate::captivePortalMode(CaptivePortalMode::unsupported));
        f.network->publish(NetworkUpdate::captivePortalMode(CaptivePortalMode::active));
        QCOMPARE(f.opened, QStringList{QStringLiteral("http://127.0.0.1:9/probe")});
    }

    void reminderDates_data() {
        QTest::addColumn<int>("response");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("next"); // invalid: Wi-Fi goes off instead
        const QDateTime afternoon(QDate(2026, 3, 28), QTime(14, 10), Qt::LocalTime);
        const QDateTime lateEvening(QDate(2026, 12, 31), QTime(23, 30), Qt::LocalTime);
        QTest::newRow("turn off") << 1000 << afternoon << QDateTime();
        QTest::newRow("15 minutes") << 1001 << afternoon << afternoon.addSecs(15 * 60);
        QTest::newRow("3 hours") << 1002 << afternoon << afternoon.addSecs(3 * 3600);
        QTest::newRow("tomorrow") << 1003 << afternoon
                                  << QDateTime(QDate(2026, 3, 29), QTime(0, 0), Qt::LocalTime);
        QTest::newRow("23:30 to midnight")
            << 1003 << lateEvening << QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::LocalTime);
        QTest::newRow("closed without a button")
            << 1004 << lateEvening << QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::LocalTime);
    }
    void reminderDates() {
        QFETCH(int, response);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, next);
        const std::optional<QDateTime> date = ShellPrompts::systemWifiReminderDate(response, now);
        QCOMPARE(date.has_value(), next.isValid());
        if (date) {
            QCOMPARE(*date, next);
        }
    }

    void systemWifiReminderAlert() {
        DelegateFixture f;
        f.systemManager->listeners.publish(SystemNetworkingUpdate::systemWifiAlertTriggered());
        f.settle();
        QVERIFY(f.windows->alerts.isEmpty()); // not signed in

        f.device->state = DeviceState::connectedAuthenticated;
        f.windows->responses = {1000};
        f.systemManager->listeners.publish(SystemNetworkingUpdate::systemWifiAlertTriggered());
        QTRY_COMPARE(f.wifiOffCommands(), 1);
        const FakeWindowManager::Alert alert = f.windows->alerts.first();
        QCOMPARE(alert.title, QStringLiteral("Turn Off This Computer's Wi-Fi?"));
        QCOMPARE(alert.style, AlertStyle::critical);
        QCOMPARE(alert.buttons.size(), 4);
        QCOMPARE(alert.buttons.first().keyEquivalent, QStringLiteral("\r"));
        QCOMPARE(alert.buttons.last(),
                 (AlertButton{QStringLiteral("Remind Me Tomorrow"), QStringLiteral("\x1b")}));

        // The state changed between the reminder and the alert: no alert.
        f.systemManager->listeners.publish(SystemNetworkingUpdate::systemWifiAlertTriggered());
        f.device->state = DeviceState::disconnected;
        f.settle();
        QCOMPARE(f.windows->alerts.size(), 1);
    }

    void manualConfigurationAlert() {
        DelegateFixture f;
        UserSettingsManager::shared().setDeviceInterface(NetworkInterface{
            QStringLiteral("Wired <1>"), QStringLiteral("192.168.61.1"), std::nullopt, true});
        f.windows->responses = {1001, 1000};
        f.device->publish(DeviceUpdate::manualConfigurationRequired(QStringLiteral("10.0.0.1")));
        QTRY_COMPARE(f.windows->alerts.size(), 1);
        f.settle();
        QVERIFY(f.started.isEmpty()); // Cancel
        const FakeWindowManager::Alert alert = f.windows->alerts.first();
        QCOMPARE(alert.title, QStringLiteral("Manual Configuration Required"));
        QVERIFY(alert.message.startsWith(QStringLiteral("Your Orbel has updated to a static IP address. ")));
        QVERIFY(alert.message.contains(QStringLiteral("configure the \"\u2068Wired <1>\u2069\" service")));
        QVERIFY(alert.message.contains(QStringLiteral("The new Router address of the Orbel is: 10.0.0.1\n")));
        QCOMPARE(alert.buttons,
                 (QList<AlertButton>{{QStringLiteral("Network Settings"), QStringLiteral("\r")},
                                     {QStringLiteral("Cancel"), QStringLiteral("\x1b")}}));

        f.device->publish(DeviceUpdate::manualConfigurationRequired(QStringLiteral("10.0.0.1")));
        QTRY_COMPARE(f.started, QStringList{QStringLiteral("/usr/bin/gnome-control-center network")});
        f.settle();
        QCOMPARE(f.windows->alerts.size(), 2); // the settings opened: nothing more to say

        // No interface kept: the service is called "interface".
        UserSettingsManager::shared().setDeviceInterface(std::nullopt);
        f.windows->responses = {1001};
        f.device->publish(DeviceUpdate::manualConfigurationRequired(QStringLiteral("10.0.0.2")));
        QTRY_COMPARE(f.windows->alerts.size(), 3);
        QVERIFY(f.windows->alerts.last().message.contains(
            QStringLiteral("configure the \"\u2068interface\u2069\" service")));
    }

    // "Network Settings" with no settings program installed, or none that starts: an alert says what to open.
    void networkSettingsThatCannotOpenAreExplained_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QStringList>("started");
        QTest::newRow("none installed") << QStringList{} << true << QStringList{};
        QTest::newRow("none starts")
            << QStringList{QStringLiteral("nm-connection-editor"), QStringLiteral("systemsettings")} << false
            << QStringList{QStringLiteral("/usr/bin/nm-connection-editor"),
                           QStringLiteral("/usr/bin/systemsettings kcm_networkmanagement")};
    }
    void networkSettingsThatCannotOpenAreExplained() {
        QFETCH(QStringList, installed);
        QFETCH(bool, starts);
        QFETCH(QStringList, started);
        DelegateFixture f;
        UserSettingsManager::shared().setDeviceInterface(std::nullopt);
        f.installed = installed;
        f.programsStart = starts;
        f.windows->responses = {1000};
        f.device->publish(DeviceUpdate::manualConfigurationRequired(QStringLiteral("10.0.0.1")));
        QTRY_COMPARE(f.windows->alerts.size(), 2);
        QCOMPARE(f.started, started);
        const FakeWindowManager::Alert alert = f.windows->alerts.last();
        QCOMPARE(alert.title, QStringLiteral("Network Settings Could Not Be Opened"));
        QVERIFY(alert.message.contains(QStringLiteral("Open your desktop's network settings yourself")));
        QVERIFY(
            alert.message.contains(QStringLiteral("configure the \"\u2068interface\u2069\" service there")));
        QVERIFY(alert.message.endsWith(QStringLiteral("The new Router address of the Orbel is: 10.0.0.1")));
        QCOMPARE(alert.buttons, (QList<AlertButton>{{QStringLiteral("OK"), QStringLiteral("\r")}}));
    }

    void quitAsksFirst() {
        DelegateFixture f;
        f.windows->responses = {1001};
        f.delegate->confirmQuit();
        QTRY_COMPARE(f.windows->alerts.size(), 1);
        f.settle();
        QCOMPARE(f.quits, 0);
        QCOMPARE(
            f.windows->alerts.first().message,
            QStringLiteral("Are you sure you want to quit?\n\nIn order to manage your Yorv Orbel and receive "
                           "security alerts, the app must be running."));
        QCOMPARE(f.windows->alerts.first().buttons.last().keyEquivalent, QStringLiteral("\x1b"));
    }
};

ORBEL_TEST_MAIN_WITH(QApplication, TestAppDelegate)
#include "tst_appdelegate.moc"
