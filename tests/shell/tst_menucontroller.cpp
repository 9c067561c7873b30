// The menu controller over fake managers: which update rebuilds what and sets which icon, the
// Wi-Fi rows' click rule, and the menu's actions.

#include "CertificateMismatchError.h"
#include "MenuController.h"
#include "MenuRenderer.h"
#include "ShellFixtures.h"
#include "StatusBar.h"
#include "StatusDots.h"
#include "WifiClickRule.h"
#include "YorvError.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QMenu>
#include <QtTest>

using namespace ShellFixtures;

namespace {
// Counts timer events delivered to the shell's objects (the status bar, the menu, the controller).
struct TimerEventCounter : QObject {
    // Stays 0 while the shell sleeps. The idle test compares it after its wait, and the warning
    // logged next to it names the object that woke up.
    int timerEvents = 0;
    // Installed on the application, so it sees events on their way to objects of the main thread.
    // QTestEventLoop is left out because its timers belong to the test library. The comparison
    // goes through a QByteArray, so it compares characters and not pointers. Returning false lets
    // the event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer &&
            watched->metaObject()->className() != QByteArrayLiteral("QTestEventLoop")) {
            ++timerEvents;
            qWarning() << "timer event for" << watched;
        }
        return false;
    }
};

// A controller over fakes, with a recording environment.
struct ControllerFixture {
    // Declared before the controller because the controller is built on references to these fakes
    // and on lambdas that capture this. Members are destroyed in reverse order, so the controller
    // goes first, while the fakes, the URL list and the quit count still exist. Keep the
    // controller last when adding a field.
    MenuState menu;
    FakeWindowManager windows;
    QStringList opened; // URLs
    int quits = 0;
    std::unique_ptr<MenuController> controller;

    // The lambdas read the fixture when they are called, not when it is built, so a test may
    // change showWifiWhenWired later. Opening a URL and quitting are just recorded, so a test can
    // trigger both without leaving the process.
    ControllerFixture() {
        ShellEnvironment environment;
        environment.openURL = [this](const QString& url) { opened << url; };
        environment.quit = [this] { ++quits; };
        environment.now = &ShellFixtures::now;
        environment.showWifiNetworksWhenEthernetConnected = [this] { return menu.showWifiWhenWired; };
        environment.captivePortalProbeURL = [] { return QStringLiteral("http://127.0.0.1:9/probe"); };
        environment.appVersion = QStringLiteral("0.1.0");
        ShellTimings timings;
        // One frame a minute means that the frame timer does not fire during a test, so the icon
        // stays where the last manual tick left it.
        timings.animationFrame = std::chrono::milliseconds(60000); // the tests tick by hand
        controller = std::make_unique<MenuController>(menu.device, menu.network, nullptr, windows,
                                                      environment, timings);
    }
    StatusBar& bar() { return controller->statusBar(); }
    // Gives the first rows as text, or fewer if the model is shorter. A comparison with head(3)
    // therefore also fails when rows are missing.
    QStringList head(int lines) const { return listing(controller->model()).mid(0, lines); }
    // Managers' updates reach the controller's model through the event loop, so a test has to turn
    // the loop before it looks at the result. Several passes give work posted by an earlier pass
    // its turn. This does not wait for time to pass: where an alert has to appear, the tests use
    // QTRY_COMPARE instead.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
    // Moves the device to the signed-in state and lets the controller react. Tests set warnings,
    // configuration or connection on the fakes before calling this, so that the values are there
    // when the signed-in menu is first built.
    void signIn() {
        menu.device.moveTo(DeviceState::connectedAuthenticated);
        settle();
    }
    // Ticks once and reads the name the bar then shows. It moves the animation on, so call it
    // once, after the state has settled, when the first frame is wanted.
    QString firstFrame() {
        QString frame;
        AnimatedIconPlayer& player = bar().player();
        player.tick();
        frame = bar().imageName();
        return frame;
    }
};
} // namespace

// The slots share no members, so they can run alone or in any order. A slot whose name ends in
// _data supplies the rows for the slot of the same name without that ending.
class TestMenuController : public QObject {
    Q_OBJECT

private slots:
    // The event loop is not turned here, so the rows and the icon must already be in place when
    // the controller's constructor returns.
    void startsDisconnected() {
        ControllerFixture f;
        QCOMPARE(f.head(3),
                 (QStringList{QStringLiteral("label No Orbel Connected (disabled)"),
                              QStringLiteral("command Rescan for Orbel -> rescan"), QStringLiteral("---")}));
        QCOMPARE(f.bar().imageName(), QStringLiteral("DeviceNotConnected"));
    }

    // States travel as int because a test column needs a type known to the meta-object system; the
    // test casts them back. The three animated states share one animation and differ in their row
    // text.
    void deviceStateSetsMenuAndIcon_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("firstRow");
        QTest::addColumn<QString>("image"); // after the state (an animation: its first frame)
        QTest::addColumn<bool>("animating");
        QTest::newRow("not signed in")
            << int(DeviceState::connectedNotAuthenticated)
            << QStringLiteral("command Complete Sign-In to Use Your Orbel -> showOnboarding")
            << QStringLiteral("tray") << false;
        QTest::newRow("detected") << int(DeviceState::detected)
                                  << QStringLiteral("label Orbel Detected (disabled)")
                                  << QStringLiteral("InitializingDevice1") << true;
        QTest::newRow("initializing")
            << int(DeviceState::initializing) << QStringLiteral("label Initializing Orbel... (disabled)")
            << QStringLiteral("InitializingDevice1") << true;
        QTest::newRow("rebooting") << int(DeviceState::rebooting)
                                   << QStringLiteral("label Orbel Rebooting... (disabled)")
                                   << QStringLiteral("InitializingDevice1") << true;
        QTest::newRow("reboot required")
            << int(DeviceState::rebootRequired) << QStringLiteral("label Orbel Reboot Required (disabled)")
            << QStringLiteral("DeviceError") << false;
        QTest::newRow("disconnected")
            << int(DeviceState::disconnected) << QStringLiteral("label No Orbel Connected (disabled)")
            << QStringLiteral("DeviceNotConnected") << false;
    }
    void deviceStateSetsMenuAndIcon() {
        QFETCH(int, state);
        QFETCH(QString, firstRow);
        QFETCH(QString, image);
        QFETCH(bool, animating);
        ControllerFixture f;
        // With an animation already running, the rows that expect a still icon prove that the
        // state stops it, and the animated rows prove that the state's own animation takes over
        // from its first frame.
        f.bar().animate(MenuController::connectingArray); // whatever ran before
        f.menu.device.moveTo(DeviceState::Case(state));
        f.settle();
        QCOMPARE(f.head(1), QStringList{firstRow});
        QCOMPARE(f.bar().player().isRunning(), animating);
        QCOMPARE(animating ? f.firstFrame() : f.bar().imageName(), image);
    }

    void errorStateRowRetries() {
        ControllerFixture f;
        f.menu.device.moveTo(DeviceState::makeError(NetworkingError::timedOut()));
        f.settle();
        QCOMPARE(f.bar().imageName(), QStringLiteral("DeviceError"));
        // A copy, so it can be activated again after the model has been rebuilt.
        const MenuEntry row = f.controller->model().first();
        QCOMPARE(row.kind, MenuEntry::Kind::orbelError);

        // Answers count the buttons from 1000, so with the two buttons below 1000 is "Retry
        // Connection" and 1001 is "Done". Alerts take the answers from the front of the list, one
        // for each alert.
        f.windows.responses = {1001}; // "Done"
        f.controller->activate(row);
        QTRY_COMPARE(f.windows.alerts.size(), 1);
        f.settle();
        QVERIFY(f.menu.device.calls.isEmpty());
        const FakeWindowManager::Alert alert = f.windows.alerts.first();
        QCOMPARE(alert.title, QStringLiteral("Unexpected Error"));
        QCOMPARE(alert.message, f.menu.device.state.errorText());
        QCOMPARE(alert.buttons,
                 (QList<AlertButton>{{QStringLiteral("Retry Connection"), QStringLiteral("\r")},
                                     {QStringLiteral("Done"), QString()}}));

        f.windows.responses = {1000}; // Return: retry
        f.controller->activate(row);
        // The comparison also checks the order: the state is set first, then discovery starts.
        // That is why the error row gives way to the disconnected row below although the fake has
        // found no device.
        QTRY_COMPARE(f.menu.device.calls,
                     (QStringList{QStringLiteral("setDeviceState"), QStringLiteral("rediscoverDevice")}));
        f.settle();
        QCOMPARE(f.head(1), QStringList{QStringLiteral("label No Orbel Connected (disabled)")});
        QCOMPARE(f.bar().imageName(), QStringLiteral("DeviceNotConnected"));
    }

    // An Orbel whose certificate changed: the error row offers to trust the new certificate, and
    // only a confirmation that shows both fingerprints trusts it.
    void changedCertificateIsTrustedOnlyAfterConfirmation() {
        ControllerFixture f;
        // Two different repeated letters, so neither fingerprint contains the other and the two
        // contains() checks on the message cannot pass for the same text.
        const QString presented(64, u'b');
        const QString pinned(64, u'a');
        f.menu.device.moveTo(DeviceState::makeError(CertificateMismatchError(presented, {pinned})));
        f.settle();
        const MenuEntry row = f.controller->model().first();
        QCOMPARE(row.kind, MenuEntry::Kind::orbelError);

        // The error alert has three buttons here, so 1001 is the middle one. The confirmation that
        // follows takes the second answer, where 1001 cancels and 1000 confirms.
        f.windows.responses = {1001, 1001}; // "Trust New Certificate...", then "Cancel"
        f.controller->activate(row);
        QTRY_COMPARE(f.windows.alerts.size(), 2);
        f.settle();
        QCOMPARE(f.windows.alerts.first().buttons,
                 (QList<AlertButton>{{QStringLiteral("Retry Connection"), QStringLiteral("\r")},
                                     {QStringLiteral("Trust New Certificate..."), QString()},
                                     {QStringLiteral("Done"), QString()}}));
        const FakeWindowManager::Alert confirmation = f.windows.alerts.at(1);
        QVERIFY(confirmation.message.contains(presented));
        QVERIFY(confirmation.message.contains(pinned));
        QVERIFY(f.menu.device.calls.isEmpty());

        f.windows.responses = {1001, 1000}; // confirmed
        f.controller->activate(row);
        // The recorded call carries the presented fingerprint, so what gets trusted is the
        // certificate that the confirmation showed and not simply whichever comes next.
        QTRY_COMPARE(f.menu.device.calls,
                     QStringList{QStringLiteral("trustPresentedCertificate ") + presented});
    }

    // The warning is on the fake before sign-in, yet the first row stays the branding until an
    // update that rebuilds the menu arrives. The scanning update does so, and the build then picks
    // up the stored warning.
    void signedInFooterWaitsForANetworkUpdate() {
        ControllerFixture f;
        f.menu.network.warnings = {NetworkWarning::noInternet};
        f.signIn();
        QCOMPARE(f.head(1).first().left(8), QStringLiteral("branding"));
        // A warnings update alone rebuilds nothing.
        f.menu.network.publish(NetworkUpdate::networkWarningsUpdated());
        f.settle();
        QCOMPARE(f.head(1).first().left(8), QStringLiteral("branding"));
        f.menu.network.publish(NetworkUpdate::isScanning(true));
        f.settle();
        QCOMPARE(f.head(1), QStringList{QStringLiteral("label Warnings (disabled)")});
    }

    // Three updates from two managers arrive before the event loop turns and lead to one render.
    // With a count of 5 before, it must be 6 afterwards, not 8.
    void updatesAreCoalesced() {
        ControllerFixture f;
        f.signIn();
        const int before = f.controller->renders();
        f.menu.network.publish(NetworkUpdate::isScanning(true));
        f.menu.network.publish(NetworkUpdate::networkList({}));
        f.menu.device.publish(DeviceUpdate::softwareUpdate(SoftwareUpdateState::downloading));
        f.menu.network.scanning = true;
        f.settle();
        QCOMPARE(f.controller->renders(), before + 1);
    }

    void networkUpdatesWhileSignedOutChangeNothing() {
        ControllerFixture f;
        const int before = f.controller->renders();
        // When signed in, this same state starts the connecting animation. A still player below
        // therefore shows that the missing sign-in holds the update back.
        f.menu.network.moveTo(NetworkState::connecting(network(QStringLiteral("Cafe"), 60)));
        f.menu.network.publish(NetworkUpdate::ipBlocked(BlockedIP{}));
        f.settle();
        QCOMPARE(f.controller->renders(), before);
        QCOMPARE(f.bar().imageName(), QStringLiteral("DeviceNotConnected"));
        QVERIFY(!f.bar().player().isRunning());
    }

    void uplinkStateSetsTheIcon_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("animating");
        QTest::newRow("connecting") << int(NetworkState::Kind::connecting)
                                    << QStringLiteral("WifiConnecting1") << true;
        // Connecting starts its animation at WifiConnecting1 and disconnecting at WifiConnecting3,
        // so the first frame alone tells the two animations apart.
        QTest::newRow("disconnecting")
            << int(NetworkState::Kind::disconnecting) << QStringLiteral("WifiConnecting3") << true;
        QTest::newRow("failed") << int(NetworkState::Kind::connectingFailed)
                                << QStringLiteral("WifiNotConnected") << false;
        QTest::newRow("connected") << int(NetworkState::Kind::connected)
                                   << QStringLiteral("WifiBarsGoodStrength") << false;
        QTest::newRow("disconnected")
            << int(NetworkState::Kind::disconnected) << QStringLiteral("WifiNotConnected") << false;
    }
    void uplinkStateSetsTheIcon() {
        QFETCH(int, kind);
        QFETCH(QString, image);
        QFETCH(bool, animating);
        ControllerFixture f;
        f.signIn();
        // The same network, marked connected, is used for all the kinds that carry one. The icon
        // can therefore differ through the kind of state alone.
        const WifiNetwork cafe = network(QStringLiteral("Cafe"), 60, true, 3, true);
        NetworkState next;
        switch (NetworkState::Kind(kind)) {
        case NetworkState::Kind::connecting:
            next = NetworkState::connecting(cafe);
            break;
        case NetworkState::Kind::disconnecting:
            next = NetworkState::disconnecting(cafe);
            break;
        case NetworkState::Kind::connectingFailed:
            next = NetworkState::connectingFailed(cafe, QStringLiteral("no"));
            break;
        case NetworkState::Kind::connected:
            next = NetworkState::connected(wifiConnection(cafe));
            break;
        case NetworkState::Kind::disconnected:
            next = NetworkState::disconnected();
            break;
        }
        f.menu.network.moveTo(next);
        f.settle();
        QCOMPARE(f.bar().player().isRunning(), animating);
        QCOMPARE(animating ? f.firstFrame() : f.bar().imageName(), image);
    }

    void dotsFollowTheSignedInMenu() {
        ControllerFixture f;
        f.menu.network.connection.haverelState = HaverelState::connected;
        // The block is two seconds old by the clock the controller also uses. That is recent
        // enough to show the dot, and since the dot must go away later, a re-check is left
        // pending.
        f.menu.network.blocked = {
            BlockedIP{QStringLiteral("US"), QStringLiteral("203.0.113.9"), now().addSecs(-2)}};
        f.signIn();
        f.menu.network.publish(NetworkUpdate::ipBlocked(f.menu.network.blocked.first()));
        f.settle();
        QCOMPARE(f.bar().dots(), (StatusDots{HaverelState::connected, true}));
        QVERIFY(f.controller->dots().recheckPending());
        // Signing out removes them, and the pending re-check brings none back.
        f.menu.device.moveTo(DeviceState::connectedNotAuthenticated);
        f.settle();
        QCOMPARE(f.bar().dots(), StatusDots{});
        QVERIFY(!f.controller->dots().recheckPending());
        // Run by hand although nothing is pending, as a late re-check would be. It must look at
        // the device state again and leave the dots empty.
        f.controller->dots().recheck();
        QCOMPARE(f.bar().dots(), StatusDots{});
    }

    void wifiClickRule_data() {
        QTest::addColumn<WifiNetwork>("network");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("call");
        // An unknown access point list and an empty one lead to different clicks: without a list
        // the network may be secured, so a password is asked for, while an empty list counts as
        // open and joins at once.
        WifiNetwork noList{QStringLiteral("Mystery"), std::nullopt, std::nullopt, std::nullopt};
        WifiNetwork emptyList{QStringLiteral("Empty"), std::nullopt, QList<AccessPoint>{}, std::nullopt};
        QTest::newRow("connected") << network(QStringLiteral("Home"), 70, true, std::nullopt, true)
                                   << int(WifiClickAction::disconnect) << QStringLiteral("disconnect");
        // Being connected wins over being saved: a click on this row disconnects and does not join
        // again.
        QTest::newRow("connected and saved")
            << network(QStringLiteral("Home"), 70, true, 4, true) << int(WifiClickAction::disconnect)
            << QStringLiteral("disconnect");
        QTest::newRow("saved") << network(QStringLiteral("Work"), 70, true, 4)
                               << int(WifiClickAction::joinSaved)
                               << QStringLiteral("initiateConnection(Work, false)");
        QTest::newRow("open") << network(QStringLiteral("Cafe"), 70, false) << int(WifiClickAction::joinOpen)
                              << QStringLiteral("connect(Cafe, none)");
        QTest::newRow("empty list") << emptyList << int(WifiClickAction::joinOpen)
                                    << QStringLiteral("connect(Empty, none)");
        QTest::newRow("secured") << network(QStringLiteral("Lab"), 70) << int(WifiClickAction::askPassword)
                                 << QStringLiteral("showConnectWifiWindow(Lab)");
        QTest::newRow("no list") << noList << int(WifiClickAction::askPassword)
                                 << QStringLiteral("showConnectWifiWindow(Mystery)");
    }
    void wifiClickRule() {
        QFETCH(WifiNetwork, network);
        QFETCH(int, action);
        QFETCH(QString, call);
        QCOMPARE(int(wifiClickAction(network)), action);
        ControllerFixture f;
        f.controller->activate(MenuModelBuilder::wifiEntry(network));
        f.settle();
        // The calls of both fakes are joined and must equal one entry, so a click that reached the
        // network manager and also opened a window would fail.
        QCOMPARE(f.menu.network.calls + f.windows.calls, QStringList{call});
    }

    void signOut() {
        ControllerFixture f;
        MenuEntry row = MenuEntry::command(QStringLiteral("Sign Out"), MenuAction::signOut);
        f.windows.responses = {1001}; // declined
        f.controller->activate(row);
        QTRY_COMPARE(f.windows.alerts.size(), 1);
        f.settle();
        QVERIFY(f.menu.device.calls.isEmpty());

        f.menu.device.signOutFailure =
            std::make_exception_ptr(NetworkingError::unknown(QStringLiteral("Orbel said no")));
        // No answer is queued this time, and the fake's own default lets the sign-out go ahead.
        // The alerts then number three: the declined question, the accepted one, and the error
        // from the failed sign-out.
        f.controller->activate(row);
        QTRY_COMPARE(f.windows.alerts.size(), 3);
        QCOMPARE(f.menu.device.calls, QStringList{QStringLiteral("signOut")});
        QCOMPARE(f.windows.alerts.last().title, QStringLiteral("Error Signing Out"));
        QCOMPARE(f.windows.alerts.last().message,
                 displayMessage(NetworkingError::unknown(QStringLiteral("Orbel said no"))));
    }

    // The calls are compared without turning the event loop, so these commands must act before
    // activate returns. Quitting differs, since it asks first.
    void commands() {
        ControllerFixture f;
        f.controller->activate(MenuEntry::command({}, MenuAction::rescan));
        f.controller->activate(MenuEntry::command({}, MenuAction::showSettings));
        f.controller->activate(MenuEntry::command({}, MenuAction::showIPBlocking));
        f.controller->activate(MenuEntry::command({}, MenuAction::showHiddenNetworkConnectWindow));
        f.controller->activate(MenuEntry::command({}, MenuAction::openCaptivePortal));
        f.controller->activate(MenuEntry::command({}, MenuAction::showOnboarding));
        QCOMPARE(f.menu.device.calls, QStringList{QStringLiteral("rediscoverDevice")});
        QCOMPARE(f.windows.calls,
                 (QStringList{QStringLiteral("showSettingsWindow"), QStringLiteral("showProtectWindow"),
                              QStringLiteral("showConnectHiddenNetworkWindow"),
                              QStringLiteral("showOnboardingWindow")}));
        QCOMPARE(f.opened, QStringList{QStringLiteral("http://127.0.0.1:9/probe")});

        // One answer for each of the two quit commands below: the first is declined and leaves the
        // count at 0, the second is accepted.
        f.windows.responses = {1001, 1000};
        f.controller->activate(MenuEntry::command({}, MenuAction::quit));
        QTRY_COMPARE(f.windows.alerts.size(), 1);
        f.settle();
        QCOMPARE(f.quits, 0);
        QCOMPARE(f.windows.alerts.first().title, QStringLiteral("Quit Yorv"));
        f.controller->activate(MenuEntry::command({}, MenuAction::quit));
        QTRY_COMPARE(f.quits, 1);
    }

    void dismissingTheFailedUpdateRemovesItsRow() {
        ControllerFixture f;
        f.menu.device.update = SoftwareUpdateState::failed;
        f.signIn();
        // Needed because the menu shows the branding first after sign-in; this update brings the
        // failed update's row to the top.
        f.menu.network.publish(NetworkUpdate::isScanning(false));
        f.settle();
        const MenuEntry row = f.controller->model().first();
        QCOMPARE(row.kind, MenuEntry::Kind::softwareUpdate);
        // The second argument dismisses the row instead of activating it.
        f.controller->activate(row, true);
        f.settle();
        QCOMPARE(f.menu.device.update, SoftwareUpdateState::none);
        QCOMPARE(f.head(1), QStringList{QStringLiteral("label No Visible Networks (disabled)")});
    }

    void idleSignedInRunsNoTimer() {
        // Signed in and settled, without animation or pending dot: nothing of ours wakes up.
        ControllerFixture f;
        f.menu.network.connection.haverelState = HaverelState::connected;
        f.signIn();
        f.menu.network.moveTo(NetworkState::connected(f.menu.network.connection));
        f.settle();
        QVERIFY(!f.bar().player().isRunning());
        QVERIFY(!f.controller->dots().recheckPending());
        TimerEventCounter counter;
        qApp->installEventFilter(&counter);
        // Gives 0 when the variable is unset or not a number, and the wait then falls back to a
        // second. A larger value makes a longer idle check possible without a rebuild.
        const int idleMilliseconds = qEnvironmentVariableIntValue("ORBEL_IDLE_MILLISECONDS");
        // A second: longer than any one-shot of the status bar (the panel measure waits 700 ms).
        QTest::qWait(idleMilliseconds > 0 ? idleMilliseconds : 1000);
        qApp->removeEventFilter(&counter);
        QCOMPARE(counter.timerEvents, 0);
    }

    void openingTheMenu() {
        ControllerFixture f;
        f.controller->menuWillOpen();
        QVERIFY(f.menu.network.calls.isEmpty());
        QVERIFY(f.windows.calls.isEmpty());

        f.menu.device.moveTo(DeviceState::connectedNotAuthenticated);
        f.controller->menuWillOpen();
        QVERIFY(f.windows.calls.isEmpty()); // not over the open menu
        // The request made at opening is carried out here and then forgotten, so the second close
        // below opens no further window.
        f.controller->menuDidClose();
        QCOMPARE(f.windows.calls, QStringList{QStringLiteral("showOnboardingWindow")});
        f.controller->menuDidClose();
        QCOMPARE(f.windows.calls.size(), 1);

        f.signIn();
        f.controller->menuWillOpen();
        QCOMPARE(f.menu.network.calls, QStringList{QStringLiteral("fetchConnection")});

        // A configuration learnt since the last build reaches the header when the menu opens.
        f.menu.device.config = configuration();
        f.controller->menuWillOpen();
        // Read without turning the loop, so the header must be rebuilt before menuWillOpen
        // returns.
        QCOMPARE(f.controller->model().first().lines.size(), 4);
    }

    // Opening the menu refetches the connection. An answer that changes nothing changes no row (a
    // tray that draws the menu gets no update) and the row selected with the keyboard stays
    // selected; a change replaces its own row only.
    void anUnchangedOpenChangesNoRow() {
        ControllerFixture f;
        f.menu.device.config = configuration();
        f.menu.network.connection = wifiConnection(network(QStringLiteral("Lab_5G"), 70, true, 1, true));
        f.menu.network.available = {network(QStringLiteral("Cafe"), 60),
                                    network(QStringLiteral("Library"), 60)};
        f.signIn();
        f.menu.network.moveTo(NetworkState::connected(f.menu.network.connection));
        f.settle();
        QMenu& menu = f.bar().menu();
        // The list is the test's own copy, so the iterator found in it stays valid when the menu
        // gains an action later.
        const QList<QAction*> before = menu.actions();
        const auto cafe = std::find_if(before.begin(), before.end(), [](const QAction* action) {
            // Network names stand between the Unicode marks U+2068 and U+2069, which keep a name's
            // writing direction from affecting the text around it. A search for the bare name
            // would find nothing.
            return action->text() == QStringLiteral("\u2068Cafe\u2069");
        });
        QVERIFY(cafe != before.end());
        menu.setActiveAction(*cafe);
        const int renders = f.controller->renders();
        const int made = f.controller->renderer().actionsMade();

        f.controller->menuWillOpen();
        f.settle();
        QCOMPARE(f.menu.network.calls, QStringList{QStringLiteral("fetchConnection")});
        // The answer, as the network manager publishes it.
        f.menu.network.moveTo(NetworkState::connected(f.menu.network.connection));
        f.menu.network.publish(NetworkUpdate::networkList(f.menu.network.available));
        f.settle();
        QCOMPARE(f.controller->renders(), renders);
        QCOMPARE(f.controller->renderer().actionsMade(), made);
        // This compares pointers in order, so rows rebuilt with equal text would still fail.
        QCOMPARE(menu.actions(), before);
        QCOMPARE(menu.activeAction(), *cafe);

        f.menu.network.available.append(network(QStringLiteral("Zoo"), 60));
        f.menu.network.publish(NetworkUpdate::networkList(f.menu.network.available));
        f.settle();
        QCOMPARE(f.controller->renderer().actionsMade(), made + 1);
        QCOMPARE(menu.actions().size(), before.size() + 1);
        QCOMPARE(menu.activeAction(), *cafe);
    }

    // Both clicks of an XEmbed tray put the menu beside the icon, on the screen.
    void menuPlacement_data() {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QPoint>("expected");
        // The menu goes below the icon: y is 0 + 24 = 24. At the top right, x = 1000 would end
        // beyond the screen, so it moves left to 1024 - 200 = 824. At the bottom there is no room
        // below 744 + 24 = 768, so the menu goes above, at 744 - 300 = 444.
        QTest::newRow("top left") << QRect(10, 0, 24, 24) << QPoint(10, 24);
        QTest::newRow("top right") << QRect(1000, 0, 24, 24) << QPoint(824, 24);
        QTest::newRow("bottom") << QRect(500, 744, 24, 24) << QPoint(500, 444);
    }
    void menuPlacement() {
        QFETCH(QRect, icon);
        QFETCH(QPoint, expected);
        const QSize menu(200, 300);
        const QPoint position = StatusBar::menuPosition(icon, menu, QRect(0, 0, 1024, 768));
        QCOMPARE(position, expected);
        QVERIFY(!QRect(position, menu).intersects(icon));
    }

    // A menu that widens while open (the header stepping to a long serial) is moved back on the
    // screen.
    void aMenuWidenedWhileOpenStaysOnTheScreen() {
        StatusBar bar;
        QMenu& menu = bar.menu();
        QAction* row = menu.addAction(QStringLiteral("Orbel v2"));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // QRect::right() is the last column inside, hence the + 1. On a screen 1024 wide with a
        // menu of 200, x is 1023 + 1 - 200 = 824 and the menu ends at 1023, flush with the edge,
        // so any widening would run off the screen.
        menu.popup(QPoint(screen.right() + 1 - menu.sizeHint().width(), screen.top()));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(menu.geometry().right(), screen.right());
        row->setText(QStringLiteral("Serial YRV-0123456789-ABCDEF"));
        QTRY_VERIFY(menu.width() > menu.sizeHint().width() / 2 && menu.width() >= menu.sizeHint().width());
        // Tried repeatedly because the resize and the move back reach the window through the event
        // loop.
        QTRY_VERIFY2(
            screen.contains(menu.geometry()),
            qPrintable(QStringLiteral("%1 beyond %2").arg(menu.geometry().right()).arg(screen.right())));
        menu.hide();
    }
};

// Menus are widgets, so the tests need a full QApplication. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
ORBEL_TEST_MAIN_WITH(QApplication, TestMenuController)
#include "tst_menucontroller.moc"
