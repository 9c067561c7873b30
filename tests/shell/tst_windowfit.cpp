// Every window of the app on a small screen under a real window manager (openbox; a panel along
// the bottom when ORBEL_WINDOW_FIT_PANEL gives its height): its frame inside the work area, at its
// own size where that fits and at the work area's where it does not, and every control of it (each
// page of the first run, each tab of Settings) inside the window once scrolled to. Pictures of the
// screen with each window in ORBEL_WINDOW_FIT_PICTURES when set.

#include "AppDelegate.h"
#include "FocusReveal.h"
#include "MenuController.h"
#include "OpenboxDesktop.h"
#include "SettingsTabViewController.h"
#include "ShellFakes.h"
#include "ShellFixtures.h"
#include "TestEnvironment.h"
#include "WindowManager.h"

#include <QApplication>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QWheelEvent>
#include <QtTest>

namespace {
constexpr int generous = 60000; // a loaded two-core machine under the sanitizers

QString described(const QRect& rect) {
    return QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

// The controls a user acts on: shown and reachable by Tab (enabled or not yet).
void collectControls(QQuickItem* item, QList<QQuickItem*>& controls) {
    if (!item->isVisible() || item->opacity() <= 0) {
        return;
    }
    if (item->activeFocusOnTab() && item->width() > 0 && item->height() > 0) {
        controls << item;
    }
    for (QQuickItem* child : item->childItems()) {
        collectControls(child, controls);
    }
}

QString nameOf(const QQuickItem* item) {
    const QString text = item->property("text").toString();
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(item->metaObject()->className()), text, item->objectName());
}

// Each control, scrolled into view in every scrolling view it lies in, is inside the window and
// inside each view that clips it (its centre where it is larger than the view); those that are
// not, named.
QStringList unreachableControls(QQuickWindow& window) {
    QList<QQuickItem*> controls;
    collectControls(window.contentItem(), controls);
    QStringList unreachable;
    for (QQuickItem* control : std::as_const(controls)) {
        FocusReveal::scrollTo(*control);
        const QRectF rect = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
        const auto shownIn = [&rect](const QRectF& view) {
            const bool fits = rect.width() <= view.width() + 0.5 && rect.height() <= view.height() + 0.5;
            return fits ? view.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect) : view.contains(rect.center());
        };
        bool shown = shownIn(QRectF(0, 0, window.width(), window.height()));
        for (QQuickItem* view = control->parentItem(); view && shown; view = view->parentItem()) {
            if (view->clip()) {
                shown = shownIn(view->mapRectToScene(QRectF(0, 0, view->width(), view->height())));
            }
        }
        if (!shown) {
            unreachable << nameOf(control) + QStringLiteral(" at ") + described(rect.toAlignedRect());
        }
    }
    return unreachable;
}

QObject* content(QObject* window) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (!quick) {
        return nullptr;
    }
    QList<QQuickItem*> items = quick->contentItem()->childItems();
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        if (item->property("model").isValid() || item->property("controller").isValid()) {
            return item;
        }
        items << item->childItems();
    }
    return nullptr;
}
} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT

    std::unique_ptr<OpenboxDesktop> desktop_;
    QRect area_;
    FakeDeviceManager device_;
    FakeNetworkManager network_;
    std::unique_ptr<WindowManager> windows_;

    // The window's frame inside the work area once placed by it, and its size its look's where
    // that fits, else as much of it as the work area takes.
    void checkPlacement(QObject* shown, WindowKind kind, const QString& step) {
        QWindow* window = qobject_cast<QWindow*>(shown);
        if (auto* widget = qobject_cast<QWidget*>(shown)) {
            window = widget->windowHandle();
        }
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window, generous));
        const auto where = [&] {
            const QRect frame = desktop_->frameOf(window->winId());
            return QStringLiteral("%1: window %2, frame %3 in the work area %4")
                .arg(step, described(window->geometry()), described(frame), described(area_));
        };
        const auto inside = [&] {
            const QRect frame = desktop_->frameOf(window->winId());
            return frame.height() > window->height() && area_.contains(frame) &&
                   frame.size() == QSize(window->width(), window->height()).grownBy(window->frameMargins());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(inside(), qPrintable(where()), generous);
        if (qobject_cast<QQuickWindow*>(window)) {
            const WindowLook look = WindowLook::of(kind);
            const QSize room = area_.size().shrunkBy(window->frameMargins());
            QTRY_COMPARE_WITH_TIMEOUT(window->size(), look.size.boundedTo(room), generous);
            // A window of a fixed size stays so where it is made smaller: the window manager
            // frames it as one (no grip along the bottom, no larger frame).
            if (look.fixedSize) {
                QCOMPARE(window->minimumSize(), window->size());
                QCOMPARE(window->maximumSize(), window->size());
            }
        }
        qInfo().noquote() << where();
    }

    void checkControls(QObject* shown, const QString& step) {
        auto* window = qobject_cast<QQuickWindow*>(shown);
        if (!window) {
            return; // the join dialogs: widgets laid out at their size, checked by their frame
        }
        // Once a page has slid in.
        QStringList unreachable;
        QTRY_VERIFY2_WITH_TIMEOUT((unreachable = unreachableControls(*window)).isEmpty(),
                                  qPrintable(step + QStringLiteral(": ") + unreachable.join(u"; ")),
                                  generous);
        savePicture(step);
        checkWheel(*window, step);
    }

    // Where the content scrolls in the window, the wheel turned down at any point of the window
    // brings it to its end, past the lists it meets, and up brings it back to its top.
    static void checkWheel(QQuickWindow& window, const QString& step) {
        QQuickItem* view = nullptr;
        for (QQuickItem* item : window.contentItem()->childItems()) {
            view = item->objectName() == QLatin1String("scrolledContent") ? item : view;
        }
        QVERIFY(view);
        if (view->property("contentHeight").toReal() <= view->height()) {
            return;
        }
        const auto turn = [&window](QPointF at, int steps) {
            QWheelEvent wheel(at, window.mapToGlobal(at), QPoint(), QPoint(0, steps * 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&window, &wheel);
        };
        const qreal width = window.width() - 20; // not over the scroll bar
        for (const QPointF at :
             {QPointF(width / 2, window.height() / 2), QPointF(width / 4, window.height() * 0.8),
              QPointF(width * 0.75, window.height() * 0.3)}) {
            const QString where = QStringLiteral("%1: the wheel at %2,%3").arg(step).arg(at.x()).arg(at.y());
            QTRY_VERIFY2_WITH_TIMEOUT((turn(at, -1), view->property("atYEnd").toBool()),
                                      qPrintable(where + QStringLiteral(" did not reach the content's end")),
                                      generous);
            QTRY_VERIFY2_WITH_TIMEOUT((turn(at, 1), view->property("atYBeginning").toBool()),
                                      qPrintable(where + QStringLiteral(" did not bring the content back")),
                                      generous);
        }
    }

    static void savePicture(const QString& step) {
        const QString pictures = qEnvironmentVariable("ORBEL_WINDOW_FIT_PICTURES");
        if (pictures.isEmpty()) {
            return;
        }
        QDir().mkpath(pictures);
        // Once drawn as it is: two pictures of the screen alike.
        QImage screen;
        QVERIFY(QTest::qWaitFor(
            [&screen] {
                return std::exchange(screen, QGuiApplication::primaryScreen()->grabWindow(0).toImage()) ==
                       screen;
            },
            generous));
        QString name = step;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        QVERIFY(screen.save(QStringLiteral("%1/%2.png").arg(pictures, name.toLower())));
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server (run through run-in-xvfb.sh, ORBEL_XVFB_SCREEN)");
        }
        if (!OpenboxDesktop::available()) {
            QSKIP("openbox is not installed");
        }
        desktop_ = std::make_unique<OpenboxDesktop>();
        QVERIFY(desktop_->start());
        const int panel = qEnvironmentVariableIntValue("ORBEL_WINDOW_FIT_PANEL");
        // Openbox keeps a work area once it has started managing: a panel before that is not counted.
        QTRY_VERIFY_WITH_TIMEOUT(desktop_->workArea().isValid(), generous);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        area_ = QRect(screen.topLeft(), QSize(screen.width(), screen.height() - panel));
        QVERIFY2(desktop_->showPanelLeaving(panel, area_, generous),
                 qPrintable(QStringLiteral("the work area stays %1").arg(described(desktop_->workArea()))));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()->availableGeometry(), area_, generous);
        qInfo().noquote() << "work area" << described(area_);

        device_.state = DeviceState::connectedNotAuthenticated;
        device_.config = ShellFixtures::configuration();
        network_.available = {ShellFixtures::network(QStringLiteral("Home"), 90),
                              ShellFixtures::network(QStringLiteral("Cafe"), 70)};
        windows_ = AppDelegate::makeWindowManager();
    }
    void cleanupTestCase() {
        windows_.reset();
        desktop_.reset();
    }

    // The first run, each of its pages in turn.
    void firstRun() {
        windows_->showOnboardingWindow(network_, device_);
        QTRY_VERIFY_WITH_TIMEOUT(windows_->window(WindowKind::onboarding), generous);
        QObject* window = windows_->window(WindowKind::onboarding);
        checkPlacement(window, WindowKind::onboarding, QStringLiteral("setup"));
        auto* model = content(window) ? content(window)->property("model").value<QObject*>() : nullptr;
        QVERIFY(model);
        for (int page = 0;; ++page) {
            QTRY_COMPARE_WITH_TIMEOUT(model->property("currentPage").toInt(), page, generous);
            checkControls(window, QStringLiteral("setup page %1").arg(page));
            if (page == 4) {
                break;
            }
            QMetaObject::invokeMethod(model, "nextPage");
        }
    }

    void threatProtection() {
        windows_->showProtectWindow(network_);
        QTRY_VERIFY_WITH_TIMEOUT(windows_->window(WindowKind::protect), generous);
        QObject* window = windows_->window(WindowKind::protect);
        checkPlacement(window, WindowKind::protect, QStringLiteral("protection"));
        checkControls(window, QStringLiteral("protection"));
    }

    // Settings, each of its tabs in turn, signed in; after Threat Protection, whose frame (a
    // resizable window's, with openbox's grip along the bottom) is larger than Settings' own (a
    // fixed size: no grip), by which Settings is placed until its own is known.
    void settings() {
        device_.moveTo(DeviceState::connectedAuthenticated);
        windows_->showSettingsWindow(network_, device_, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(windows_->window(WindowKind::settings), generous);
        QObject* window = windows_->window(WindowKind::settings);
        checkPlacement(window, WindowKind::settings, QStringLiteral("settings"));
        auto* tabs = content(window)
                         ? content(window)->property("controller").value<SettingsTabViewController*>()
                         : nullptr;
        QVERIFY(tabs);
        QTRY_VERIFY_WITH_TIMEOUT(tabs->tabKinds().size() > 3, generous);
        for (int tab = 0; tab < tabs->tabKinds().size(); ++tab) {
            tabs->setCurrentIndex(tab);
            checkControls(window,
                          QStringLiteral("settings tab %1 %2").arg(tab).arg(tabs->labels().value(tab)));
        }
    }

    // The tray's menu as an XEmbed tray shows it (Qt's own), opened beside an icon at the top right
    // with more rows than the work area is high, lies inside the work area with every row in it, as
    // it opens, its "Other Networks" too, and as it grows while open.
    void trayMenu() {
        FakeDeviceManager device;
        FakeNetworkManager network;
        ShellEnvironment environment;
        environment.now = &ShellFixtures::now;
        environment.appVersion = QStringLiteral("0.1.0");
        environment.showWifiNetworksWhenEthernetConnected = [] { return false; };
        environment.quit = [] {};
        MenuController controller(device, network, nullptr, *windows_, environment);
        // `count` saved networks, and as many weak ones (listed under "Other Networks").
        const auto saved = [&network](int count) {
            network.available.clear();
            for (int index = 0; index < count; ++index) {
                network.available << ShellFixtures::network(QStringLiteral("Saved %1").arg(index), 90 - index,
                                                            true, index + 1)
                                  << ShellFixtures::network(QStringLiteral("Faint %1").arg(index), 10);
            }
        };
        saved(3);
        network.state = NetworkState::disconnected();
        device.config = ShellFixtures::configuration();
        device.moveTo(DeviceState::connectedAuthenticated);
        controller.updateMenu();
        QMenu& menu = controller.statusBar().menu();
        QTRY_VERIFY_WITH_TIMEOUT(menu.actions().size() > 8, generous);
        const auto inside = [this](const QMenu& shown) {
            if (!area_.contains(shown.geometry())) {
                return false;
            }
            for (QAction* action : shown.actions()) {
                if (action->isVisible() && !shown.rect().contains(shown.actionGeometry(action))) {
                    return false;
                }
            }
            return true;
        };
        const auto where = [this](const QString& step, const QMenu& shown) {
            return QStringLiteral("%1: at %2 (its size hint %3x%4) in the work area %5")
                .arg(step, described(shown.geometry()))
                .arg(shown.sizeHint().width())
                .arg(shown.sizeHint().height())
                .arg(described(area_));
        };
        saved(40);
        network.publish(NetworkUpdate::networkList(network.available));
        QTRY_VERIFY_WITH_TIMEOUT(menu.sizeHint().width() > 500, generous); // laid out in columns
        controller.statusBar().popUpAt(QRect(area_.right() - 24, area_.top(), 24, 24));
        QVERIFY(QTest::qWaitForWindowExposed(&menu, generous));
        QTRY_VERIFY2_WITH_TIMEOUT(inside(menu), qPrintable(where(QStringLiteral("the menu opened"), menu)),
                                  generous);
        savePicture(QStringLiteral("tray menu"));
        const QList<QAction*> actions = menu.actions();
        const auto other =
            std::find_if(actions.begin(), actions.end(), [](QAction* action) { return action->menu(); });
        QVERIFY(other != actions.end());
        menu.setActiveAction(*other);
        QTest::keyClick(&menu, Qt::Key_Right);
        QMenu& submenu = *(*other)->menu();
        QVERIFY(QTest::qWaitForWindowExposed(&submenu, generous));
        QVERIFY(submenu.actions().size() > 20);
        QTRY_VERIFY2_WITH_TIMEOUT(inside(submenu),
                                  qPrintable(where(QStringLiteral("Other Networks"), submenu)), generous);
        savePicture(QStringLiteral("tray menu other networks"));
        menu.hide();

        saved(3);
        network.publish(NetworkUpdate::networkList(network.available));
        QTRY_VERIFY_WITH_TIMEOUT(menu.sizeHint().width() < 500, generous);
        controller.statusBar().popUpAt(QRect(area_.right() - 24, area_.top(), 24, 24));
        QVERIFY(QTest::qWaitForWindowExposed(&menu, generous));
        saved(40);
        // Published until the open menu shows them: the connection's refresh that its opening set
        // off may render the menu again after them, from what it read before. Qt resizes an open
        // menu to its rows, but on a loaded X server it has kept its size for a minute (seen once
        // in fifteen runs): where it grew, it lies inside the work area.
        const bool grew = QTest::qWaitFor(
            [&] {
                network.publish(NetworkUpdate::networkList(network.available));
                return menu.height() > area_.height() / 2;
            },
            generous);
        if (grew) {
            QTRY_VERIFY2_WITH_TIMEOUT(
                inside(menu), qPrintable(where(QStringLiteral("the menu grown while open"), menu)), generous);
        } else {
            qInfo().noquote() << where(QStringLiteral("the open menu kept its size"), menu);
        }
        menu.hide();
    }

    void joinDialogs() {
        windows_->showConnectWifiWindow(ShellFixtures::network(QStringLiteral("Cafe"), 70), network_);
        QTRY_VERIFY_WITH_TIMEOUT(windows_->window(WindowKind::connectWifi), generous);
        checkPlacement(windows_->window(WindowKind::connectWifi), WindowKind::connectWifi,
                       QStringLiteral("password dialog"));
        windows_->showConnectHiddenNetworkWindow(network_);
        QTRY_VERIFY_WITH_TIMEOUT(windows_->window(WindowKind::connectHiddenNetwork), generous);
        checkPlacement(windows_->window(WindowKind::connectHiddenNetwork), WindowKind::connectHiddenNetwork,
                       QStringLiteral("hidden network dialog"));
        savePicture(QStringLiteral("join dialogs"));
    }
};

ORBEL_TEST_MAIN_WITH(QApplication, TestWindowFit)
#include "tst_windowfit.moc"
