// The menu in a window of its own where no tray shows the icon: when it comes and goes with the
// tray, its rows and what they do, outside text in it, and the turning spinner of an update. The
// last test runs the real tray watcher in a virtual X server, with and without trayer.

#include "Contrast.h"
#include "DesktopWait.h"
#include "MenuController.h"
#include "MenuModelBuilder.h"
#include "MenuRowWidget.h"
#include "MenuText.h"
#include "MenuWindow.h"
#include "NamelessSsid.h"
#include "OpenboxDesktop.h"
#include "OutsideText.h"
#include "ProgressSpinner.h"
#include "ShellFixtures.h"
#include "SsidSamples.h"
#include "TrayFallback.h"
#include "TrayHostWatcher.h"
#include "WindowPlacement.h"

#include "TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

using namespace ShellFixtures;

namespace {
constexpr std::chrono::milliseconds grace(30);

// A text without the isolates of an outside text in it.
QString withoutIsolates(QString text) {
    return text.remove(QChar(0x2068)).remove(QChar(0x2069));
}

// A row's title as shown.
QString shownName(const MenuRowWidget* row) {
    return withoutIsolates(row->titleText());
}

struct WindowFixture {
    FakeDeviceManager device;
    FakeNetworkManager network;
    FakeWindowManager windows;
    QDateTime clock = ShellFixtures::now(); // the menu's now
    bool trayThere = false;
    QStringList notifications;
    std::unique_ptr<MenuController> controller;
    std::unique_ptr<TrayFallback> fallback;

    // probe: the tray's presence; none for a fake one that the test sets.
    explicit WindowFixture(std::function<bool()> probe = {}, bool trayAtStart = false) {
        trayThere = trayAtStart;
        ShellEnvironment environment;
        environment.now = [this] { return clock; };
        environment.appVersion = QStringLiteral("0.1.0");
        environment.showWifiNetworksWhenEthernetConnected = [] { return false; };
        environment.quit = [] {};
        controller = std::make_unique<MenuController>(device, network, nullptr, windows, environment);
        if (!probe) {
            probe = [this] { return trayThere; };
        }
        fallback = std::make_unique<TrayFallback>(
            *controller, std::make_unique<TrayHostWatcher>(probe),
            [this](const QString& title, const QString&) { notifications << title; }, grace);
    }
    void setTray(bool there) {
        trayThere = there;
        fallback->watcher().recheck();
    }
    QList<MenuRowWidget*> rows() const {
        QList<MenuRowWidget*> visible;
        for (MenuRowWidget* row : fallback->window()->findChildren<MenuRowWidget*>()) {
            if (row->isVisible()) {
                visible << row;
            }
        }
        return visible;
    }
    MenuRowWidget* row(const QString& title) const {
        for (MenuRowWidget* candidate : rows()) {
            if (shownName(candidate) == title) {
                return candidate;
            }
        }
        return nullptr;
    }
    void signIn() {
        device.state = DeviceState::connectedAuthenticated;
        device.config = configuration();
        controller->updateMenu();
    }
    // Whether the menu's model is the signed-in one.
    bool signedInRows() const {
        return std::any_of(controller->model().begin(), controller->model().end(),
                           [](const MenuEntry& entry) { return entry.title == QStringLiteral("Sign Out"); });
    }
    // Signed in, the Orbel on no network with `available` in sight, then the tray gone: the window
    // shown with the signed-in rows, or none where it did not show.
    MenuWindow* shownSignedIn(const QList<WifiNetwork>& available) {
        network.available = available;
        network.state = NetworkState::disconnected();
        signIn();
        if (!QTest::qWaitFor([this] { return signedInRows(); })) {
            return nullptr;
        }
        setTray(false);
        return QTest::qWaitFor([this] { return fallback->windowShown(); }, desktopWaitMs) ? fallback->window()
                                                                                          : nullptr;
    }
};

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(20, widget->height() / 2));
}
} // namespace

class TestMenuWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<OpenboxDesktop> desktop_;

private slots:
    void cleanupTestCase() { desktop_.reset(); }

    void comesAfterTheGraceAndGoesWithTheTray() {
        WindowFixture f;
        QVERIFY(!f.fallback->windowShown()); // a tray may still be starting
        QTRY_VERIFY_WITH_TIMEOUT(f.fallback->windowShown(), desktopWaitMs);
        QCOMPARE(f.notifications, QStringList{TrayFallback::notificationTitle()});
        QVERIFY(TrayFallback::notificationBody().contains(QStringLiteral("AppIndicator")));

        f.setTray(true);
        QVERIFY(!f.fallback->windowShown());
        f.setTray(false);
        QVERIFY(!f.fallback->windowShown());
        QTRY_VERIFY_WITH_TIMEOUT(f.fallback->windowShown(), desktopWaitMs);
        QCOMPARE(f.notifications.size(), 1); // said once

        // A tray that comes back within the grace keeps the window away.
        f.setTray(true);
        f.setTray(false);
        f.setTray(true);
        QTest::qWait(int(grace.count()) * 3);
        QVERIFY(!f.fallback->windowShown());
    }

    void neverComesWhileATrayIsThere() {
        WindowFixture f({}, true);
        QTest::qWait(int(grace.count()) * 3);
        QVERIFY(!f.fallback->window());
        QVERIFY(f.notifications.isEmpty());
    }

    // Another launch of the app brings the window forward at once, even from minimised; a close
    // minimises it, as it is the way in.
    void anotherLaunchBringsTheWindowForward() {
        WindowFixture f;
        QVERIFY(!f.fallback->bringForward());
        QVERIFY(f.fallback->windowShown());
        f.fallback->window()->showMinimized();
        QVERIFY(!f.fallback->bringForward());
        QVERIFY(!f.fallback->window()->isMinimized());
        f.fallback->window()->close();
        QVERIFY(f.fallback->window()->isMinimized());
    }

    // Beside a tray too: at the pointer (within the screen), as the tray's menu would open, and a
    // close hides it; once the tray has gone, it is the way in again and a close minimises it.
    void anotherLaunchBesideATrayBringsTheWindowAtThePointer() {
        WindowFixture f({}, true);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint pointer = screen.center();
        QCursor::setPos(pointer);
        QVERIFY(f.fallback->bringForward());
        QVERIFY(f.fallback->windowShown());
        QCOMPARE(f.fallback->window()->pos(), pointer);
        f.fallback->window()->close();
        QVERIFY(!f.fallback->windowShown());
        QVERIFY(!f.fallback->window()->isMinimized());

        QCursor::setPos(screen.bottomRight());
        QVERIFY(f.fallback->bringForward());
        QVERIFY(screen.contains(f.fallback->window()->frameGeometry()));
        f.setTray(false);
        f.fallback->window()->close();
        QVERIFY(f.fallback->window()->isMinimized());
    }

    // At the pointer by its frame, inside the work area (1600x1000, a 40 px panel at the bottom,
    // openbox's frame 1, 1, 20, 5): below and right of the pointer where it fits, above it (growing
    // upward from it) where it does not fit below, moved left at the right edge; never taller than
    // the work area.
    void placedAtThePointerByItsFrame_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("frame");
        const QSize window(340, 413);
        QTest::newRow("room below") << QPoint(300, 100) << window << QRect(300, 100, 342, 438);
        QTest::newRow("near the bottom: upward") << QPoint(700, 600) << window << QRect(700, 162, 342, 438);
        QTest::newRow("bottom right") << QPoint(1500, 950) << window << QRect(1258, 512, 342, 438);
        QTest::newRow("on the panel") << QPoint(1590, 990) << window << QRect(1258, 522, 342, 438);
        QTest::newRow("taller than the work area")
            << QPoint(10, 10) << QSize(340, 2000) << QRect(10, 0, 342, 960);
    }
    void placedAtThePointerByItsFrame() {
        QFETCH(QPoint, pointer);
        QFETCH(QSize, size);
        QFETCH(QRect, frame);
        const QMargins openbox(1, 20, 1, 5);
        const QRect placed = WindowPlacement::atPointer(pointer, size, openbox, QRect(0, 0, 1600, 960));
        QCOMPARE(placed.marginsAdded(openbox), frame);
    }

    // Brought forward beside a tray under a real window manager: its frame, as the X server has it,
    // inside the work area, at the pointer as the rule above has it, however far the frame was from
    // known when it showed; again at its next showing.
    void opensAtThePointerInsideTheWorkArea_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("panel");
        for (const int panel : {0, 40}) {
            for (const QPoint pointer : {QPoint(700, 600), QPoint(1500, 950)}) {
                QTest::addRow("%d,%d, panel %d", pointer.x(), pointer.y(), panel) << pointer << panel;
            }
        }
    }
    void opensAtThePointerInsideTheWorkArea() {
        QFETCH(QPoint, pointer);
        QFETCH(int, panel);
        if (QGuiApplication::platformName() != QLatin1String("xcb") ||
            QGuiApplication::primaryScreen()->geometry() != QRect(0, 0, 1600, 1000)) {
            QSKIP("needs a 1600x1000 X server (run through run-in-xvfb.sh, ORBEL_XVFB_SCREEN)");
        }
        if (!OpenboxDesktop::available()) {
            QSKIP("openbox is not installed");
        }
        if (!desktop_) {
            desktop_ = std::make_unique<OpenboxDesktop>();
            QVERIFY(desktop_->start());
        }
        const QRect area(0, 0, 1600, 1000 - panel);
        QVERIFY(desktop_->showPanelLeaving(panel, area, 60000));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()->availableGeometry(), area, 10000);

        WindowFixture f({}, true);
        f.network.available = {network(QStringLiteral("Home"), 90), network(QStringLiteral("Cafe"), 70),
                               network(QStringLiteral("Library"), 60), network(QStringLiteral("Faint"), 10)};
        f.network.state = NetworkState::disconnected();
        f.signIn();
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(f.controller->model().begin(), f.controller->model().end(),
                        [](const MenuEntry& entry) { return entry.kind == MenuEntry::Kind::submenu; }),
            desktopWaitMs);
        for (int showing = 1; showing <= 2; ++showing) {
            QCursor::setPos(pointer);
            QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), pointer, desktopWaitMs);
            QVERIFY(f.fallback->bringForward());
            MenuWindow* window = f.fallback->window();
            QVERIFY(QTest::qWaitForWindowExposed(window, desktopWaitMs));
            const auto where = [&] {
                const QRect frame = desktop_->frameOf(window->winId());
                return QStringLiteral("showing %1: frame %2x%3+%4+%5 in the work area %6x%7")
                    .arg(showing)
                    .arg(frame.width())
                    .arg(frame.height())
                    .arg(frame.x())
                    .arg(frame.y())
                    .arg(area.width())
                    .arg(area.height());
            };
            const auto placed = [&] {
                const QRect frame = desktop_->frameOf(window->winId());
                const bool below = pointer.y() + frame.height() <= area.bottom() + 1;
                return frame.height() > window->height() && area.contains(frame) &&
                       frame.left() == std::min(pointer.x(), area.right() + 1 - frame.width()) &&
                       (below ? frame.top() == pointer.y() : frame.bottom() + 1 == pointer.y());
            };
            QTRY_VERIFY2_WITH_TIMEOUT(placed(), qPrintable(where()), 10000);
            qInfo().noquote() << where();
            if (const QString pictures = qEnvironmentVariable("ORBEL_MENU_WINDOW_PLACEMENT");
                !pictures.isEmpty()) {
                QDir().mkpath(pictures);
                // Once drawn where it went: two pictures of the screen alike.
                QImage screen;
                QTRY_VERIFY_WITH_TIMEOUT(
                    [&screen] {
                        return std::exchange(screen,
                                             QGuiApplication::primaryScreen()->grabWindow(0).toImage()) ==
                               screen;
                    }(),
                    desktopWaitMs);
                screen.save(QStringLiteral("%1/%2-%3-panel%4.png")
                                .arg(pictures)
                                .arg(pointer.x())
                                .arg(pointer.y())
                                .arg(panel));
            }
            window->close(); // beside a tray: hidden
            QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), desktopWaitMs);
        }
    }

    // Shown, the window takes the height its rows need whenever they change (signed in, signed out
    // again), without a scroll bar, and no more than the work area (then it scrolls).
    void takesTheHeightOfItsRows() {
        WindowFixture f;
        QTRY_VERIFY(f.fallback->windowShown());
        MenuWindow* window = f.fallback->window();
        QVERIFY(QTest::qWaitForWindowExposed(window, 60000));
        auto* scrollBar = window->findChild<QScrollArea*>()->verticalScrollBar();
        const auto asTallAsItsRows = [&] {
            return window->height() == window->sizeHint().height() && !scrollBar->isVisible();
        };
        QTRY_VERIFY(asTallAsItsRows());
        const int signedOut = window->height();

        f.network.available = {network(QStringLiteral("Home"), 90), network(QStringLiteral("Cafe"), 70),
                               network(QStringLiteral("Faint"), 10)};
        f.network.state = NetworkState::disconnected();
        f.signIn();
        QTRY_VERIFY(f.row(QStringLiteral("Sign Out")));
        QTRY_VERIFY2(asTallAsItsRows(), qPrintable(QStringLiteral("%1 high for rows of %2")
                                                       .arg(window->height())
                                                       .arg(window->sizeHint().height())));
        QVERIFY(window->height() > signedOut);

        f.device.state = DeviceState::disconnected; // as at the start
        f.controller->updateDeviceSection(f.device.state);
        QTRY_VERIFY(!f.row(QStringLiteral("Sign Out")));
        QTRY_COMPARE(window->height(), signedOut);

        QList<WifiNetwork> many;
        for (int index = 0; index < 40; ++index) {
            many << network(QStringLiteral("Network %1").arg(index), 90);
        }
        f.network.available = many;
        f.signIn();
        const QRect area = window->screen()->availableGeometry();
        QTRY_VERIFY(f.row(QStringLiteral("Network 39")));
        QTRY_VERIFY(window->height() > signedOut);
        QVERIFY2(
            area.contains(window->frameGeometry()),
            qPrintable(
                QStringLiteral("%1 high in %2").arg(window->frameGeometry().height()).arg(area.height())));
        QTRY_VERIFY(scrollBar->isVisible());
    }

    // Its first showing on a small screen (the test's: 1024x600) takes the height its rows need, also
    // where that is more than two thirds of the work area (Qt's bound on a window's own size).
    void opensAsTallAsItsRowsOnASmallWorkArea() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        WindowFixture f({}, true);
        MenuWindow* window =
            f.shownSignedIn({network(QStringLiteral("Home"), 90), network(QStringLiteral("Cafe"), 70),
                             network(QStringLiteral("Library"), 60), network(QStringLiteral("Attic"), 50),
                             network(QStringLiteral("Faint"), 10)});
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window, desktopWaitMs));
        const int rows = window->sizeHint().height();
        QVERIFY2(rows > area.height() * 2 / 3 && rows <= area.height(),
                 qPrintable(QStringLiteral("rows of %1 in %2").arg(rows).arg(area.height())));
        QVERIFY2(window->height() == rows && area.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1 high for rows of %2").arg(window->height()).arg(rows)));
        QVERIFY(!window->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    }

    // The rows are the menu's as it is when the window shows: an address blocked 2 s before the
    // first showing was blocked 22 s before one 20 s later (another launch brings it forward), with
    // and without a tray.
    void eachShowingBringsTheRowsUpToDate_data() {
        QTest::addColumn<bool>("tray");
        QTest::newRow("no tray") << false;
        QTest::newRow("beside a tray") << true;
    }
    void eachShowingBringsTheRowsUpToDate() {
        QFETCH(bool, tray);
        WindowFixture f({}, tray);
        f.network.blocked = {
            BlockedIP{QStringLiteral("DE"), QStringLiteral("203.0.113.9"), f.clock.addSecs(-2)}};
        f.signIn();
        QTRY_VERIFY(f.signedInRows());
        const auto blocked = [&f] {
            const MenuRowWidget* row = f.row(QStringLiteral("Blocked IP Address"));
            return row ? withoutIsolates(row->subtitleText()) : QString();
        };
        QCOMPARE(f.fallback->bringForward(), tray);
        QTRY_COMPARE(blocked(), QStringLiteral("203.0.113.9 from Germany, 2s ago"));
        f.fallback->window()->close();
        f.clock = f.clock.addSecs(20);
        QCOMPARE(f.fallback->bringForward(), tray);
        QTRY_COMPARE(blocked(), QStringLiteral("203.0.113.9 from Germany, 22s ago"));
    }

    // The same rows as the menu, following its model, and the same actions.
    void showsTheMenuRowsAndActsThroughTheMenu() {
        WindowFixture f;
        QTRY_VERIFY_WITH_TIMEOUT(f.fallback->windowShown(), desktopWaitMs);
        QVERIFY(f.row(QStringLiteral("Settings...")));
        QVERIFY(f.row(QStringLiteral("Quit Yorv")));
        QVERIFY(!f.row(QStringLiteral("Sign Out")));

        f.network.available = {network(QStringLiteral("Cafe"), 70), network(QStringLiteral("Faint"), 10)};
        f.network.state = NetworkState::disconnected();
        f.signIn();
        QTRY_VERIFY_WITH_TIMEOUT(f.row(QStringLiteral("Sign Out")), desktopWaitMs);
        QVERIFY(f.row(QStringLiteral("Cafe")));
        QVERIFY(f.row(QStringLiteral("Faint"))); // the submenu's rows are listed under its title
        QVERIFY(f.row(QStringLiteral("Connect to Hidden Network...")));

        click(f.row(QStringLiteral("Settings...")));
        QCOMPARE(f.windows.calls, QStringList{QStringLiteral("showSettingsWindow")});
        click(f.row(QStringLiteral("Cafe")));
        QTRY_COMPARE_WITH_TIMEOUT(f.windows.calls.last(), QStringLiteral("showConnectWifiWindow(Cafe)"),
                                  desktopWaitMs);
        click(f.row(QStringLiteral("Quit Yorv")));
        QTRY_COMPARE_WITH_TIMEOUT(f.windows.alerts.size(), 1, desktopWaitMs);
        QCOMPARE(f.windows.alerts.first().title, QStringLiteral("Quit Yorv"));

        // A disabled line does nothing.
        f.signIn();
        f.device.state = DeviceState::initializing;
        f.controller->updateDeviceSection(DeviceState::initializing);
        QTRY_VERIFY_WITH_TIMEOUT(!f.row(QStringLiteral("Sign Out")), desktopWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f.rows().isEmpty(), desktopWaitMs);
        const QList<MenuRowWidget*> rows = f.rows();
        f.windows.calls.clear();
        click(rows.first());
        QVERIFY(f.windows.calls.isEmpty());
        QCOMPARE(f.windows.alerts.size(), 1);
    }

    // No blank row for a network whose name nobody can read; a readable one has its row.
    void listsOnlyNamesAPersonCanRead_data() { SsidSamples::addRows(); }
    void listsOnlyNamesAPersonCanRead() {
        QFETCH(QString, ssid);
        QFETCH(bool, readable);
        WindowFixture f;
        f.network.available = {network(ssid, 80), network(ssid, 20, false),
                               network(QStringLiteral("Faint"), 10)};
        f.signIn();
        QTRY_VERIFY_WITH_TIMEOUT(f.fallback->windowShown(), desktopWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.row(QStringLiteral("Faint")), desktopWaitMs);
        int named = 0;
        for (MenuRowWidget* row : f.rows()) {
            QVERIFY2(!isNamelessSsid(row->titleText()), qPrintable(row->accessibleName()));
            named += shownName(row).startsWith(OutsideText::flattened(ssid).left(4))
                         ? 1
                         : 0; // a long name is elided
        }
        if (readable) {
            QCOMPARE(named, 2);
        }
    }

    // One gesture, one action: a click on a row rebuilds the rows under the pointer, and the
    // second click of a double-click (pressed within the desktop's interval after the first's
    // release) acts on no row; a click after the interval acts.
    void secondClickOfADoubleClickDoesNothing() {
        WindowFixture f;
        f.network.available = {network(QStringLiteral("Cafe"), 80), network(QStringLiteral("Neighbour"), 70)};
        f.network.state = NetworkState::disconnected();
        f.signIn();
        QTRY_VERIFY_WITH_TIMEOUT(f.fallback->windowShown(), desktopWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.row(QStringLiteral("Cafe")), desktopWaitMs);
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        MenuRowWidget* cafe = f.row(QStringLiteral("Cafe"));
        const QPoint at(20, cafe->height() / 2);
        const QPoint inWindow = cafe->mapTo(f.fallback->window(), at);
        const int rowTop = cafe->mapTo(f.fallback->window(), QPoint(0, 0)).y();
        const auto clickAt = [&](quint64 pressedAt, quint64 releasedAt) {
            QWidget* under = f.fallback->window()->childAt(inWindow);
            while (under && !qobject_cast<MenuRowWidget*>(under)) {
                under = under->parentWidget();
            }
            QVERIFY(under);
            const QPoint local = under->mapFrom(f.fallback->window(), inWindow);
            QMouseEvent press(QEvent::MouseButtonPress, local, under->mapToGlobal(local), Qt::LeftButton,
                              Qt::LeftButton, {});
            press.setTimestamp(pressedAt);
            QApplication::sendEvent(under, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, local, under->mapToGlobal(local), Qt::LeftButton,
                                Qt::NoButton, {});
            release.setTimestamp(releasedAt);
            QApplication::sendEvent(under, &release);
        };
        clickAt(1000, 1080);
        QTRY_COMPARE_WITH_TIMEOUT(f.windows.calls, QStringList{QStringLiteral("showConnectWifiWindow(Cafe)")},
                                  desktopWaitMs);
        // The join put another network where Cafe was.
        f.network.available = {network(QStringLiteral("Neighbour"), 70), network(QStringLiteral("Cafe"), 80)};
        f.controller->updateMenu();
        QTRY_VERIFY_WITH_TIMEOUT(
            f.row(QStringLiteral("Neighbour")) &&
                f.row(QStringLiteral("Neighbour"))->mapTo(f.fallback->window(), QPoint(0, 0)).y() == rowTop,
            desktopWaitMs);
        clickAt(1080 + quint64(interval) - 1, 1080 + quint64(interval) + 60);
        QTest::qWait(10);
        QCOMPARE(f.windows.calls, QStringList{QStringLiteral("showConnectWifiWindow(Cafe)")});
        clickAt(1080 + 2 * quint64(interval) + 60, 1080 + 2 * quint64(interval) + 120);
        QTRY_COMPARE_WITH_TIMEOUT(f.windows.calls.last(), QStringLiteral("showConnectWifiWindow(Neighbour)"),
                                  desktopWaitMs);
    }

    // Escape closes the window as its title bar's close does (minimised, as it is the way in).
    void escapeClosesTheWindow() {
        WindowFixture f;
        QTRY_VERIFY_WITH_TIMEOUT(f.fallback->windowShown(), desktopWaitMs);
        QTest::keyClick(f.fallback->window(), Qt::Key_Escape);
        QVERIFY(f.fallback->window()->isMinimized());
        QVERIFY(f.windows.calls.isEmpty());
    }

    // By the keyboard as a menu: it opens with the focus on its first row that acts, Down and Up go
    // through the rows that act (an inert line is passed over) and round at the ends, Tab too, Home
    // and End to the first and last; Return and Space act on the focused row. A rebuild of the rows
    // keeps the focus on the same row, and moves it nowhere else on the way.
    void keysGoThroughTheRowsAsInAMenu() {
        WindowFixture f({}, true);
        MenuWindow* window =
            f.shownSignedIn({network(QStringLiteral("Cafe"), 70), network(QStringLiteral("Attic"), 60)});
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, desktopWaitMs));
        QStringList acting;
        for (MenuRowWidget* row : f.rows()) {
            if (row->isEnabled()) {
                acting << shownName(row);
            }
        }
        QVERIFY2(acting.size() < f.rows().size(), "no inert line to pass over");
        const auto focused = [] {
            auto* row = qobject_cast<MenuRowWidget*>(QApplication::focusWidget());
            return row ? shownName(row) : QStringLiteral("(not a row)");
        };
        const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        QCOMPARE(focused(), acting.first());
        QStringList down;
        for (int step = 0; step < acting.size(); ++step) {
            press(Qt::Key_Down);
            down << focused();
        }
        QCOMPARE(down, acting.mid(1) << acting.first());
        press(Qt::Key_Up);
        QCOMPARE(focused(), acting.last());
        press(Qt::Key_Home);
        QCOMPARE(focused(), acting.first());
        press(Qt::Key_Tab);
        QCOMPARE(focused(), acting.at(1));
        press(Qt::Key_End);
        QCOMPARE(focused(), QStringLiteral("Quit Yorv"));

        while (focused() != QStringLiteral("Settings...")) {
            press(Qt::Key_Up);
        }
        QList<QWidget*> focusedOnTheWay;
        const QMetaObject::Connection watch = connect(
            qApp, &QApplication::focusChanged, this, [&](QWidget*, QWidget* now) { focusedOnTheWay << now; });
        f.network.available << network(QStringLiteral("Zoo"), 40);
        f.controller->updateMenu();
        QTRY_VERIFY(f.row(QStringLiteral("Zoo")));
        disconnect(watch);
        QCOMPARE(focused(), QStringLiteral("Settings..."));
        QCOMPARE(focusedOnTheWay.size(), 1);
        QVERIFY(qobject_cast<MenuRowWidget*>(focusedOnTheWay.first()));

        press(Qt::Key_Return);
        QCOMPARE(f.windows.calls, QStringList{QStringLiteral("showSettingsWindow")});
        while (focused() != QStringLiteral("Cafe")) {
            press(Qt::Key_Up);
        }
        press(Qt::Key_Space);
        QTRY_COMPARE(f.windows.calls.last(), QStringLiteral("showConnectWifiWindow(Cafe)"));
    }

    // What a screen reader is told: a window (a frame) named by its title, whose rows are menu items
    // named by their words: a network's row by its whole name, with no description (its tooltip's
    // markup is not read out), a row with a second line described by it.
    void toldAsAWindowOfMenuItems() {
        WindowFixture f;
        const QString longName = QStringLiteral("Library ") + QStringLiteral("W").repeated(60);
        f.network.available = {network(QStringLiteral("Home"), 70), network(longName, 60)};
        f.network.blocked = {
            BlockedIP{QStringLiteral("DE"), QStringLiteral("203.0.113.9"), f.clock.addSecs(-2)}};
        f.signIn();
        QTRY_VERIFY_WITH_TIMEOUT(f.fallback->windowShown(), desktopWaitMs);
        QTRY_VERIFY(f.row(QStringLiteral("Home")));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(f.fallback->window());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Yorv"));
        const auto told = [](QWidget* row, QAccessible::Text text) {
            return withoutIsolates(QAccessible::queryAccessibleInterface(row)->text(text));
        };
        QWidget* home = f.row(QStringLiteral("Home"));
        QCOMPARE(QAccessible::queryAccessibleInterface(home)->role(), QAccessible::MenuItem);
        QCOMPARE(told(home, QAccessible::Name), QStringLiteral("Home"));
        QCOMPARE(told(home, QAccessible::Description), QString());
        const QList<MenuRowWidget*> rows = f.rows();
        const auto library = std::find_if(rows.begin(), rows.end(), [](MenuRowWidget* row) {
            return row->titleText().contains(QStringLiteral("Library"));
        });
        QVERIFY(library != rows.end());
        QCOMPARE(told(*library, QAccessible::Name), longName);
        QCOMPARE(told(*library, QAccessible::Description), QString());
        QWidget* blocked = f.row(QStringLiteral("Blocked IP Address"));
        QVERIFY(blocked);
        QCOMPARE(told(blocked, QAccessible::Description), QStringLiteral("203.0.113.9 from Germany, 2s ago"));
    }

    // A network name is one line, elided, and never widens the window.
    void outsideTextStaysOnOneLine() {
        WindowFixture f;
        const QString hostile =
            QStringLiteral("Line\nbreak ") + QStringLiteral("W").repeated(60) + QStringLiteral("\u202E");
        f.network.available = {network(hostile, 70)};
        f.signIn();
        QTRY_VERIFY_WITH_TIMEOUT(f.fallback->windowShown(), desktopWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.rows().size() > 3, desktopWaitMs);
        MenuWindow* window = f.fallback->window();
        QCOMPARE(window->width(), MenuWindow::windowWidth);
        for (MenuRowWidget* row : f.rows()) {
            QVERIFY2(!row->titleText().contains(u'\n') && !row->titleText().contains(QChar(0x202E)),
                     qPrintable(row->titleText()));
            QVERIFY(row->sizeHint().width() <= MenuWindow::windowWidth);
            for (QLabel* label : row->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    QVERIFY2(label->sizeHint().height() < 2 * label->fontMetrics().lineSpacing(),
                             qPrintable(label->text()));
                }
            }
        }
        QCOMPARE(window->width(), MenuWindow::windowWidth);
    }

    // Rows with a symbol, with a tinted symbol and with none start their texts at one x.
    void textsStartInOneColumn() {
        MenuEntry withSymbol = MenuEntry::command(QStringLiteral("Cafe"), MenuAction::showSettings);
        withSymbol.icon = QStringLiteral("WifiKnownGoodStrength");
        const MenuEntry tinted = MenuModelBuilder::blockedAddressEntry(
            BlockedIP{QStringLiteral("NL"), QStringLiteral("10.0.0.1"), QDateTime::currentDateTimeUtc()},
            QDateTime::currentDateTimeUtc());
        MenuWindow window([](const MenuEntry&, bool) {});
        window.setModel({withSymbol, tinted,
                         MenuEntry::command(QStringLiteral("Settings..."), MenuAction::showSettings)});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, desktopWaitMs));
        QList<int> starts;
        for (MenuRowWidget* row : window.findChildren<MenuRowWidget*>()) {
            const QList<QLabel*> labels = row->findChildren<QLabel*>();
            const auto title = std::find_if(labels.begin(), labels.end(),
                                            [&](QLabel* label) { return label->text() == row->titleText(); });
            QVERIFY(title != labels.end());
            starts << (*title)->mapTo(&window, QPoint(0, 0)).x();
        }
        QCOMPARE(starts.size(), 3);
        QCOMPARE(starts.count(starts.first()), 3);
    }

    // A row whose text is cut keeps the whole as its tooltip: plain text by its form, one line,
    // isolated, no wider than a tooltip line.
    void cutRowKeepsItsTextAsATooltip() {
        const QString address = QStringLiteral("<b>10.0.0.1</b>\n") + QStringLiteral("9").repeated(200);
        const MenuEntry blocked = MenuModelBuilder::blockedAddressEntry(
            BlockedIP{QStringLiteral("NL"), address, QDateTime::currentDateTimeUtc()},
            QDateTime::currentDateTimeUtc());
        MenuWindow window([](const MenuEntry&, bool) {});
        window.setModel({blocked});
        const QList<MenuRowWidget*> rows = window.findChildren<MenuRowWidget*>();
        QCOMPARE(rows.size(), 1);
        const QString toolTip = rows.first()->toolTip();
        QVERIFY(Qt::mightBeRichText(toolTip));
        QTextDocument document;
        document.setDefaultFont(QToolTip::font());
        document.setHtml(toolTip);
        const QString shown = document.toPlainText().replace(QChar::Nbsp, QLatin1Char(' '));
        QCOMPARE(document.blockCount(), 1);
        QVERIFY2(shown.startsWith(QStringLiteral("Blocked IP Address \u2068<b>10.0")), qPrintable(shown));
        QVERIFY(shown.endsWith(QChar(0x2069)));
        QVERIFY(QFontMetrics(QToolTip::font()).horizontalAdvance(shown) <= MenuText::toolTipWidth);
    }

    // Downloading and installing rows turn their spinner while shown (the menu open), and only then.
    void updateRowsSpinWhileShown_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("spins");
        QTest::newRow("downloading") << int(SoftwareUpdateState::downloading) << true;
        QTest::newRow("installing") << int(SoftwareUpdateState::installing) << true;
        QTest::newRow("failed") << int(SoftwareUpdateState::failed) << false;
    }
    void updateRowsSpinWhileShown() {
        QFETCH(int, state);
        QFETCH(bool, spins);
        const MenuEntry entry = MenuModelBuilder::softwareUpdateEntry(SoftwareUpdateState(state));
        QWidget host;
        auto* row = new MenuRowWidget(entry, {}, {}, &host);
        QCOMPARE(row->spinner() != nullptr, spins);
        if (!spins) {
            return;
        }
        QVERIFY(!row->spinner()->isTurning());
        host.show();
        QVERIFY(row->spinner()->isTurning());
        const int start = row->spinner()->angle();
        QTRY_VERIFY_WITH_TIMEOUT(row->spinner()->angle() != start, desktopWaitMs);
        host.hide(); // the menu closed
        QVERIFY(!row->spinner()->isTurning());
    }

    // A highlighted row's glyph stands out on the selection, as a menu's selected item's icon does:
    // the joined network's glyph, blue elsewhere, is drawn in the selection's text colour.
    void aHighlightedRowsGlyphStandsOutOnTheSelection() {
        MenuEntry entry;
        entry.kind = MenuEntry::Kind::wifiNetwork;
        entry.title = QStringLiteral("Home");
        entry.icon = network(QStringLiteral("Home"), 90, true, 1, true).statusIconName();
        entry.enabled = true;
        entry.action = MenuAction::showSettings;
        QWidget host;
        auto* row = new MenuRowWidget(
            entry, [] {}, {}, &host);
        row->setFocusPolicy(Qt::StrongFocus);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host, desktopWaitMs));
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(row, &focusIn);

        const QImage drawn = row->grab().toImage();
        const QColor selection = row->palette().color(QPalette::Highlight);
        double best = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 12; x < 12 + 2 + MenuRowWidget::iconSide; ++x) { // the glyph's column
                best = std::max(best, Contrast::ratio(drawn.pixelColor(x, y), selection));
            }
        }
        QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("the glyph stands out at most %1:1").arg(best)));
    }

    // The real watcher in a virtual X server: no tray, then trayer, then none again.
    void followsARealTray() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server (run through run-in-xvfb.sh)");
        }
        const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        if (trayer.isEmpty()) {
            QSKIP("trayer is not installed");
        }
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        WindowFixture f(&QSystemTrayIcon::isSystemTrayAvailable);
        QTRY_VERIFY_WITH_TIMEOUT(f.fallback->windowShown(), desktopWaitMs);
        QVERIFY(QTest::qWaitForWindowExposed(f.fallback->window(), desktopWaitMs));
        click(f.row(QStringLiteral("Settings...")));
        QCOMPARE(f.windows.calls, QStringList{QStringLiteral("showSettingsWindow")});
        if (!qEnvironmentVariableIsEmpty("ORBEL_MENU_WINDOW_PICTURE")) {
            f.fallback->window()->grab().save(qEnvironmentVariable("ORBEL_MENU_WINDOW_PICTURE"));
        }

        QProcess tray;
        tray.start(trayer,
                   {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request")});
        QVERIFY(tray.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(f.fallback->watcher().available(), 10000);
        QVERIFY(!f.fallback->windowShown());
        // The icon is embedded in the tray.
        QTRY_VERIFY_WITH_TIMEOUT(f.controller->statusBar().trayIcon(), desktopWaitMs);
        QSystemTrayIcon& icon = *f.controller->statusBar().trayIcon();
        QTRY_VERIFY_WITH_TIMEOUT(icon.geometry().isValid() && !icon.geometry().isEmpty(), 10000);

        tray.terminate();
        QVERIFY(tray.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!f.fallback->watcher().available(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f.fallback->windowShown(), desktopWaitMs);
        QCOMPARE(f.notifications.size(), 1);
    }
};

ORBEL_TEST_MAIN_WITH(QApplication, TestMenuWindow)
#include "tst_menuwindow.moc"
