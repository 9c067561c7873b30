// The settings window's tabs: which tabs each device state shows, the bare Networks slot without a
// configuration, the Discovery tab under the Alt key, rebuilds (new pages, none while hidden), the
// listener's life and the tab bar's keys.
#include "AccessibleFocusLog.h"
#include "ComputersViewModel.h"
#include "DeviceViewModel.h"
#include "FakeDeviceManager.h"
#include "GeneralSettingsViewModel.h"
#include "ManageViewModel.h"
#include "SettingsContent.h"
#include "SettingsTabFactories.h"
#include "SettingsTabViewController.h"
#include "TestEnvironment.h"
#include "UiEngine.h"

#include <QApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// The QML module is linked in as a static plugin; nothing else here refers to the plugin, so
// without this line the linker could leave it out.
Q_IMPORT_QML_PLUGIN(YorvPlugin)
Q_DECLARE_METATYPE(DeviceState)

namespace {
// Expected labels in tab order. The bare index numbers in the tests are positions in these lists:
// Manage is 4 in signedIn, 3 in connected and 1 in local, and Discovery comes after the last.
const QStringList signedIn{"Networks", "Computers", "Orbel", "General", "Manage"};
const QStringList connected{"Networks", "Orbel", "General", "Manage"};
const QStringList local{"General", "Manage"};

OrbelConfiguration someConfiguration() {
    OrbelConfiguration config;
    config.info.serialNumber = QStringLiteral("ORB-0001");
    return config;
}

// Page factory that makes a plain item per tab and counts what it made.
struct CountingPages {
    // Counts add up over rebuilds until init clears them.
    QMap<SettingsTabKind, int> made;

    SettingsTabViewController::PageFactory factory() {
        // The lambda holds a pointer to this object, so the object must outlive every controller
        // given the factory. The tests keep it as a member and the controllers as locals.
        return [this](SettingsTabKind kind, const SettingsTabContext&, QObject* owner) {
            ++made[kind];
            auto* item = new QQuickItem;
            // The owner deletes the page; its place in the scene is separate and comes from the
            // page container set on the controller.
            item->setParent(owner);
            return item;
        };
    }
};
} // namespace

// A change of state reaches the controller at once, but the rebuild it causes waits for the event
// loop. Tests that expect a rebuild therefore wait with QTRY_COMPARE, and tests that expect none
// run processEvents before they compare, as an unchanged count would otherwise prove nothing.
class TestSettingsTabs : public QObject {
    Q_OBJECT

private:
    // Controllers are given this as a plain pointer. It may be destroyed before them, which
    // destroyedControllerLeavesNoListener checks.
    std::unique_ptr<FakeDeviceManager> device;
    CountingPages pages;

    // Returns a controller whose tabs are already built: configure makes them straight away from
    // the state and configuration found on the device, so both are set first. Only later rebuilds
    // are queued.
    std::unique_ptr<SettingsTabViewController> configured(DeviceState state, bool withConfiguration = true) {
        device->state = state;
        if (withConfiguration) {
            device->config = someConfiguration();
        }
        auto controller = std::make_unique<SettingsTabViewController>(pages.factory());
        controller->configure(nullptr, device.get(), nullptr);
        return controller;
    }

    // The item named `name` under `item` in the item tree.
    static QQuickItem* shownItem(QQuickItem* item, const QString& name) {
        // Depth first, starting with the item itself. It follows childItems, as items in a scene
        // need not be QObject children of the items they sit in, and findChild would miss those.
        if (item->objectName() == name) {
            return item;
        }
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = shownItem(child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    // Settings' content for a disconnected Orbel (General and Manage) in `window`, at its size; its
    // tabs' controller.
    SettingsTabViewController* settingsIn(QQuickWindow& window) {
        // The result is null when the content could not be made, so each caller checks it. The
        // device is given no configuration here; the disconnected tabs need none.
        device->state = DeviceState::disconnected;
        window.resize(800, 600);
        QQuickItem* content =
            SettingsContent::create(SettingsTabContext{nullptr, device.get(), nullptr}, &window);
        if (!content) {
            return nullptr;
        }
        content->setParentItem(window.contentItem());
        content->setSize(QSizeF(800, 600));
        // Found through QObject ownership, so it works only while the controller descends from the
        // window.
        return window.findChild<SettingsTabViewController*>();
    }

private slots:
    // QtTest calls this before each test and each data row, so no device state or page count
    // carries over.
    void init() {
        device = std::make_unique<FakeDeviceManager>();
        pages = {};
    }

    void tabsPerState_data() {
        QTest::addColumn<DeviceState>("state");
        QTest::addColumn<QStringList>("labels");
        // The values are wrapped in DeviceState because the type of a row's value must match its
        // column's exactly.
        QTest::newRow("connectedAuthenticated")
            << DeviceState(DeviceState::connectedAuthenticated) << signedIn;
        QTest::newRow("connectedNotAuthenticated")
            << DeviceState(DeviceState::connectedNotAuthenticated) << connected;
        // Rebooting and error keep the tabs of a connected Orbel, unlike rebootRequired below,
        // which leaves only the two local ones.
        QTest::newRow("rebooting") << DeviceState(DeviceState::rebooting) << connected;
        QTest::newRow("error") << DeviceState::makeError(std::runtime_error("x")) << connected;
        QTest::newRow("detected") << DeviceState(DeviceState::detected) << local;
        QTest::newRow("initializing") << DeviceState(DeviceState::initializing) << local;
        QTest::newRow("initialized") << DeviceState(DeviceState::initialized) << local;
        QTest::newRow("disconnected") << DeviceState(DeviceState::disconnected) << local;
        QTest::newRow("rebootRequired") << DeviceState(DeviceState::rebootRequired) << local;
    }
    void tabsPerState() {
        QFETCH(DeviceState, state);
        QFETCH(QStringList, labels);
        auto controller = configured(state);
        QCOMPARE(controller->labels(), labels);
        QCOMPARE(controller->currentIndex(), 0);
        // One page per tab; Networks and Discovery have no page in the table yet.
        for (SettingsTabKind kind : controller->tabKinds()) {
            QCOMPARE(pages.made.value(kind), 1);
        }
    }

    void stateChangesRebuildOnALaterTurn() {
        auto controller = configured(DeviceState::connectedAuthenticated);
        device->setDeviceState(DeviceState::connectedNotAuthenticated);
        QCOMPARE(controller->labels(), signedIn); // queued
        QTRY_COMPARE(controller->labels(), connected);
        device->setDeviceState(DeviceState::disconnected);
        QTRY_COMPARE(controller->labels(), local);
        // Other updates rebuild nothing.
        const int rebuilds = controller->rebuildCount();
        device->listeners().publish(DeviceUpdate::softwareUpdate(SoftwareUpdateState::none));
        // Even an update that carries no configuration leaves the tabs alone; it is the state
        // update that rebuilds them.
        device->listeners().publish(DeviceUpdate::orbelConfiguration(std::nullopt));
        QCoreApplication::processEvents();
        QCOMPARE(controller->rebuildCount(), rebuilds);
    }

    void selectionStaysOnItsTabAcrossRebuilds() {
        auto controller = configured(DeviceState::connectedAuthenticated);
        // The selection follows the kind of tab and not its number: Manage moves from 4 to 1, then
        // General from 0 to 3 when the three tabs before it come back.
        controller->setCurrentIndex(4); // Manage
        device->setDeviceState(DeviceState::disconnected);
        QTRY_COMPARE(controller->labels(), local);
        QCOMPARE(controller->currentIndex(), 1);
        controller->setCurrentIndex(0); // General
        device->setDeviceState(DeviceState::connectedAuthenticated);
        QTRY_COMPARE(controller->currentIndex(), 3);
    }

    void networksSlotIsBareWithoutConfiguration() {
        auto controller = configured(DeviceState::connectedAuthenticated, false);
        // The slot stays in the row with an empty label, so the tabs after it keep their indexes.
        QCOMPARE(controller->labels(), QStringList({QString(), "Computers", "Orbel", "General", "Manage"}));
        QCOMPARE(pages.made.value(SettingsTabKind::networks), 0);
        QCOMPARE(controller->page(0), nullptr);
        const QVariantMap first = controller->tabs().at(0).toMap();
        QCOMPARE(first.value("icon").toString(), QString());
        QCOMPARE(first.value("hasPage").toBool(), false);
        // Once the configuration is there, the next rebuild makes the Networks tab.
        device->config = someConfiguration();
        // Setting the field above tells nobody. Publishing the same state again is enough, as the
        // controller rebuilds even when the state has not changed.
        device->setDeviceState(DeviceState::connectedAuthenticated);
        QTRY_COMPARE(controller->labels(), signedIn);
        QCOMPARE(pages.made.value(SettingsTabKind::networks), 1);
    }

    void altAddsDiscoveryUntilTheNextRebuild() {
        auto controller = configured(DeviceState::connectedNotAuthenticated);
        QQuickWindow window;
        controller->watchWindow(&window);
        window.show();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        // sendEvent delivers at once, so the tab must be there on the next line, with no rebuild
        // waited for.
        QCoreApplication::sendEvent(&window, &press);
        QCOMPARE(controller->labels(), connected + QStringList{"Discovery"});
        // Released (window managers take Alt+click), then pressed again: still the one tab.
        QCoreApplication::sendEvent(&window, &release);
        QCoreApplication::sendEvent(&window, &press);
        QCoreApplication::sendEvent(&window, &release);
        QCOMPARE(controller->labels(), connected + QStringList{"Discovery"});
        QCOMPARE(pages.made.value(SettingsTabKind::discovery), 1);
        // Four tabs come before Discovery, so it is at 4. The rebuild below removes it, and a
        // selection whose tab is gone falls back to the first.
        controller->setCurrentIndex(4);
        QVERIFY(controller->page(4)->isVisible());
        // The next rebuild leaves it out.
        device->setDeviceState(DeviceState::connectedNotAuthenticated);
        QTRY_COMPARE(controller->labels(), connected);
        QCOMPARE(controller->currentIndex(), 0);
        // Activation with Alt up adds nothing.
        QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(&window, &focus);
        QCOMPARE(controller->labels(), connected);
    }

    void keysStepThroughTheTabs_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 0 << 1;
        // With four tabs, 3 steps on to 0 and 0 steps back to 3: these keys wrap round, while the
        // arrows in the tab bar stop at the ends.
        QTest::newRow("Ctrl+Tab at the end") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 3 << 0;
        // Qt reports Shift+Tab as Key_Backtab, so a handler that looks for Key_Tab with Shift
        // would miss it.
        QTest::newRow("Ctrl+Shift+Tab")
            << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 0 << 3;
        QTest::newRow("Ctrl+PageDown") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 1 << 2;
        QTest::newRow("Ctrl+PageUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 2 << 1;
        QTest::newRow("Tab alone") << int(Qt::Key_Tab) << int(Qt::NoModifier) << 1 << 1;
        QTest::newRow("PageDown alone") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << 1 << 1;
    }

    void keysStepThroughTheTabs() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, from);
        QFETCH(int, to);
        auto controller = configured(DeviceState::connectedNotAuthenticated);
        QQuickWindow window;
        controller->watchWindow(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        controller->setCurrentIndex(from);
        QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(controller->currentIndex(), to);
        QVERIFY(controller->page(to)->isVisible());
    }

    void rebuildDropsDiscovery() {
        auto controller = configured(DeviceState::connectedNotAuthenticated);
        // Adds the tab directly, with no window or key event, so the test covers the rebuild
        // alone.
        controller->altKeyPressed();
        controller->setCurrentIndex(4);
        device->setDeviceState(DeviceState::connectedNotAuthenticated);
        QTRY_COMPARE(controller->labels(), connected);
        QCOMPARE(controller->currentIndex(), 0);
    }

    void hiddenWindowRebuildsOnTheNextShow() {
        auto controller = configured(DeviceState::connectedAuthenticated);
        const int rebuilds = controller->rebuildCount();
        controller->setShown(false);
        device->setDeviceState(DeviceState::connectedNotAuthenticated);
        device->setDeviceState(DeviceState::disconnected);
        // Two passes, so that a rebuild posted by work in the first would also have run by now and
        // shown in the count.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(controller->rebuildCount(), rebuilds);
        QCOMPARE(controller->labels(), signedIn);
        controller->setShown(true);
        // Two changes while hidden make one rebuild, run inside setShown and built from the last
        // state. Hiding and showing again with nothing changed makes none.
        QCOMPARE(controller->rebuildCount(), rebuilds + 1);
        QCOMPARE(controller->labels(), local);
        controller->setShown(false);
        controller->setShown(true);
        QCOMPARE(controller->rebuildCount(), rebuilds + 1);
    }

    void destroyedControllerLeavesNoListener() {
        auto controller = configured(DeviceState::connectedAuthenticated);
        QCOMPARE(device->listeners().size(), 1);
        device->setDeviceState(DeviceState::disconnected); // a rebuild is queued
        controller.reset();
        QCOMPARE(device->listeners().size(), 0);
        QCoreApplication::processEvents(); // the queued rebuild does not run
        // Publishes to an empty list; a listener left behind would be called here on behalf of a
        // deleted controller.
        device->setDeviceState(DeviceState::connectedAuthenticated);
        // A device manager gone first is not touched by the controller's end.
        controller = configured(DeviceState::connectedAuthenticated);
        // The reverse order: the controller's destructor runs with the device already gone, so it
        // cannot simply take its listener off it.
        device.reset();
        controller.reset();
    }

    void selectedPageShowsInTheContainer() {
        auto controller = configured(DeviceState::connectedAuthenticated);
        QQuickItem container;
        container.setSize(QSizeF(800, 560));
        controller->setPageContainer(&container);
        controller->setCurrentIndex(2);
        for (int index = 0; index < 5; ++index) {
            QCOMPARE(controller->page(index)->parentItem(), &container);
            QCOMPARE(controller->page(index)->isVisible(), index == 2);
        }
        QCOMPARE(controller->page(2)->size(), QSizeF(800, 560));
        // Later changes to the container's size must reach the page, not just the size it had when
        // it was set.
        container.setHeight(600);
        QCOMPARE(controller->page(2)->height(), 600.0);
        // The container outlives the controller here, so it must not be left with the controller's
        // pages.
        controller.reset(); // takes its pages out of the container
        QVERIFY(container.childItems().isEmpty());
    }

    // The real pages: one view model per tab per rebuild, the old ones gone.
    void realPagesMakeOneViewModelPerTabPerRebuild() {
        device->state = DeviceState::connectedAuthenticated;
        device->config = someConfiguration();
        // Built without a factory, so the controller uses the real pages.
        SettingsTabViewController controller;
        controller.configure(nullptr, device.get(), nullptr);
        // Round 0 checks the first build, round 1 the rebuild. findChildren searches the whole
        // QObject tree, so an old page's view model still alive in round 1 would make a count 2.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(controller.findChildren<ComputersViewModel*>().size(), 1);
            QCOMPARE(controller.findChildren<DeviceViewModel*>().size(), 1);
            QCOMPARE(controller.findChildren<ManageViewModel*>().size(), 1);
            QCOMPARE(controller.findChildren<GeneralSettingsViewModel*>().size(), 1);
            for (int index = 1; index < 5; ++index) {
                QVERIFY2(controller.page(index), qPrintable(controller.labels().at(index)));
            }
            const int rebuilds = controller.rebuildCount();
            device->setDeviceState(DeviceState::connectedAuthenticated);
            QTRY_COMPARE(controller.rebuildCount(), rebuilds + 1);
        }
        // The lookup by kind must return the very same function, compared by address.
        QVERIFY(SettingsTabFactories::factory(SettingsTabKind::manage) == &SettingsTabFactories::manage);
    }

    // The tab bar is one Tab stop, the selected tab: Tab and Shift+Tab never stop at another tab.
    // Left and Right select the tab before or after it (none past either end), and the focus and
    // its ring go with the selection (what a screen reader is told of the tabs is the keyboard
    // test's, on the accessibility bus).
    void tabBarIsOneStopMovedByTheArrows() {
        QQuickWindow window;
        auto* controller = settingsIn(window);
        QVERIFY(controller);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QQuickItem* general = shownItem(window.contentItem(), QStringLiteral("tab_General"));
        QQuickItem* manage = shownItem(window.contentItem(), QStringLiteral("tab_Manage"));
        QVERIFY(general && manage);
        general->forceActiveFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            // Thirty presses each way take the focus from stop to stop; Manage, which is not
            // selected, must not be among them.
            for (int stop = 0; stop < 30; ++stop) {
                QTest::keyClick(&window, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                QVERIFY2(!manage->hasActiveFocus(), "Tab stopped at a tab not selected");
            }
        }
        general->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&window, Qt::Key_Left);
        QCOMPARE(controller->currentIndex(), 0);
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(controller->currentIndex(), 1);
        QTRY_VERIFY(manage->hasActiveFocus());
        // visualFocus is true only for focus gained from the keyboard, which is what the ring
        // shows, so the move made by the arrow has to carry a keyboard reason.
        QVERIFY(manage->property("visualFocus").toBool());
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(controller->currentIndex(), 1);
        QTest::keyClick(&window, Qt::Key_Left);
        QCOMPARE(controller->currentIndex(), 0);
        QTRY_VERIFY(general->hasActiveFocus());
        QVERIFY(general->property("visualFocus").toBool());
    }

    // The window opens with the focus on the selected tab (no ring: not from the keyboard).
    void opensWithTheFocusOnTheSelectedTab() {
        QQuickWindow window;
        QVERIFY(settingsIn(window));
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QQuickItem* general = shownItem(window.contentItem(), QStringLiteral("tab_General"));
        QVERIFY(general);
        QTRY_VERIFY(general->hasActiveFocus());
        QVERIFY(!general->property("visualFocus").toBool());
    }

    // The keys that change tabs, pressed with the focus inside a page, select the next or previous
    // tab and take the focus to it, with a ring (from the keyboard).
    void tabKeysInsideAPageTakeTheFocusToTheTab() {
        QQuickWindow window;
        auto* controller = settingsIn(window);
        QVERIFY(controller);
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QQuickItem* general = shownItem(window.contentItem(), QStringLiteral("tab_General"));
        QQuickItem* manage = shownItem(window.contentItem(), QStringLiteral("tab_Manage"));
        QVERIFY(general && manage);
        const auto inPage = [&window, controller](int index) {
            // Walks from the focused item up through its parents, so focus on the page itself
            // counts as well as on something inside it; with no focused item the answer is false.
            for (QQuickItem* item = window.activeFocusItem(); item; item = item->parentItem()) {
                if (item == controller->page(index)) {
                    return true;
                }
            }
            return false;
        };
        general->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&window, Qt::Key_Tab);
        QTRY_VERIFY(inPage(0));
        AccessibleFocusLog told;
        // Started after Tab has reached the page, so the log holds only what the next key causes.
        told.start();
        QTest::keyClick(&window, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(controller->currentIndex(), 1);
        QTRY_VERIFY(manage->hasActiveFocus());
        QVERIFY(manage->property("visualFocus").toBool());
        QCoreApplication::processEvents();
        // Exactly one stop: a focus announced on some other item on its way to Manage would add an
        // entry here.
        QCOMPARE(told.stops(), QStringList{QStringLiteral("PageTab 'Manage'")});
        told.stop();
        QTest::keyClick(&window, Qt::Key_Tab);
        QTRY_VERIFY(inPage(1));
        QTest::keyClick(&window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(controller->currentIndex(), 0);
        QTRY_VERIFY(general->hasActiveFocus());
    }

    // A rebuild that changes the tabs (a change of the Orbel's state) replaces the tab bar's tabs
    // and the pages: the focus that was on a tab or in a page goes to the selected tab of the new
    // bar, told as it goes; where the window did not have it there, it stays where it was.
    void rebuildKeepsTheFocusOnTheSelectedTab() {
        QQuickWindow window;
        auto* controller = settingsIn(window);
        QVERIFY(controller);
        // Without a configuration the Networks label would be empty and the signed-in labels would
        // never match.
        device->config = someConfiguration();
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto manageTab = [&window] {
            return shownItem(window.contentItem(), QStringLiteral("tab_Manage"));
        };
        const auto rebuiltTo = [this, controller](DeviceState::Case state, const QStringList& labels) {
            device->setDeviceState(state);
            QTRY_COMPARE(controller->labels(), labels);
        };
        controller->setCurrentIndex(1);
        // QPointer turns null when the item is deleted, so the old tab can still be asked about
        // after the rebuild.
        QPointer<QQuickItem> before = manageTab();
        QVERIFY(before);
        before->forceActiveFocus(Qt::TabFocusReason);
        AccessibleFocusLog told;
        told.start();
        rebuiltTo(DeviceState::connectedAuthenticated, signedIn);
        // Old and new tab share an object name, so this first waits for the old one to go or hide;
        // the lookup below is then repeated until it matches the focus.
        QTRY_VERIFY(before.isNull() || !before->isVisible());
        QTRY_COMPARE(window.activeFocusItem(), manageTab());
        QCoreApplication::processEvents();
        // Only the last stop matters. value() gives an empty string when nothing was logged, so
        // the comparison fails without reading outside the list.
        QCOMPARE(told.stops().value(told.stops().size() - 1), QStringLiteral("PageTab 'Manage'"));
        told.stop();

        // From inside the page.
        QTest::keyClick(&window, Qt::Key_Tab);
        // Manage is at 4 with the Orbel signed in; back in the disconnected row it is at 1, and
        // the focus must follow it there.
        QTRY_VERIFY(controller->page(4)->isAncestorOf(window.activeFocusItem()));
        rebuiltTo(DeviceState::disconnected, local);
        QTRY_COMPARE(window.activeFocusItem(), manageTab());

        // Elsewhere: left there.
        QQuickItem elsewhere(window.contentItem());
        // This item is neither a tab nor inside a page, so the rebuild has no claim on its focus.
        elsewhere.forceActiveFocus();
        QCOMPARE(window.activeFocusItem(), &elsewhere);
        rebuiltTo(DeviceState::connectedAuthenticated, signedIn);
        // Lets a focus change that the rebuild may have queued happen before the check.
        QCoreApplication::processEvents();
        QCOMPARE(window.activeFocusItem(), &elsewhere);
    }

    void windowContentFollowsTheWindow() {
        QQuickWindow window;
        auto* controller = settingsIn(window);
        QVERIFY(controller);
        QCOMPARE(controller->labels(), local);
        QVERIFY(!controller->isShown());
        window.show();
        // Nothing here calls setShown: showing the window alone must mark the controller as shown
        // and make its first page visible.
        QVERIFY(controller->isShown());
        QVERIFY(controller->page(0)->isVisible());
        QCOMPARE(controller->page(0)->parentItem(), controller->pageContainer());
    }
};

ORBEL_TEST_MAIN_WITH(QApplication, TestSettingsTabs)
#include "tst_settingstabs.moc"
