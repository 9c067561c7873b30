// The tray in Plasma's system tray (run through trayhost/run-with-plasma.sh: plasmashell on a
// private virtual X server, session bus and home). The test clicks the icon where the panel shows
// it, finds the menu plasmashell opens among the screen's windows, and measures the icon from the
// screen's pixels. Keeps pictures of the panel and the open menu (ORBEL_TRAY_HOST_PICTURE).

#include "Contrast.h"
#include "MenuController.h"
#include "ShellFixtures.h"
#include "TrayHostTools.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QtTest>

#include <map>

using namespace ShellFixtures;
using namespace TrayHostTools;

namespace {
const int panelHeight = 60; // the strip searched for the icon, at the screen's bottom (the panel is 44 px)

QImage panelStrip() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    return screen->grabWindow(0, 0, area.height() - panelHeight, area.width(), panelHeight)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The box around the pixels that differ.
QRect changed(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// plasmashell's shown windows: id → geometry.
std::map<QString, QRect> plasmaWindows() {
    std::map<QString, QRect> windows;
    const QString ids = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                         QStringLiteral("--class"), QStringLiteral("plasmashell")});
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        QRect rect;
        const QString shell = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                              QStringLiteral("--shell"), id});
        for (const QString& line : shell.split(u'\n', Qt::SkipEmptyParts)) {
            const int value = line.section(u'=', 1).toInt();
            const QString key = line.section(u'=', 0, 0);
            if (key == QLatin1String("X")) rect.moveLeft(value);
            if (key == QLatin1String("Y")) rect.moveTop(value);
            if (key == QLatin1String("WIDTH")) rect.setWidth(value);
            if (key == QLatin1String("HEIGHT")) rect.setHeight(value);
        }
        windows[id] = rect;
    }
    return windows;
}

// The tray's app, signed in and joined to a network, with the Haverel (its green dot) connected.
struct App {
    MenuState menu;
    FakeWindowManager windows;
    MenuController controller{menu.device, menu.network, nullptr, windows, exportedMenuEnvironment()};

    App() {
        menu.device.config = configuration();
        menu.network.connection.ethernet = WiredConnection{};
        menu.network.connection.haverelState = HaverelState::connected;
        menu.device.moveTo(DeviceState::connectedAuthenticated);
        menu.network.moveTo(NetworkState::connected(menu.network.connection));
    }
    int fetches() const { return menu.network.calls.count(QStringLiteral("fetchConnection")); }
};

bool ownMenuShown() {
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(),
                       [](QWidget* widget) { return qobject_cast<QMenu*>(widget) && widget->isVisible(); });
}
} // namespace

class TestPlasmaTray : public QObject {
    Q_OBJECT

    QRect icon_; // in the strip
    std::unique_ptr<App> app_;
    int grownHeight_ = 0;

    QPoint iconCentre() const {
        return icon_.center() + QPoint(0, QGuiApplication::primaryScreen()->geometry().height() - panelHeight);
    }

    // Clicks the icon and returns the windows plasmashell opened for it (none after ten seconds).
    std::map<QString, QRect> clickIcon(const char* button = "1") {
        const std::map<QString, QRect> before = plasmaWindows();
        const QPoint at = iconCentre();
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                        QString::number(at.y()), QStringLiteral("click"), QLatin1String(button)});
        std::map<QString, QRect> opened;
        (void)QTest::qWaitFor(
            [&] {
                for (const auto& [id, rect] : plasmaWindows()) {
                    if (!before.contains(id)) {
                        opened[id] = rect;
                    }
                }
                return !opened.empty();
            },
            10000);
        QTest::qWait(500); // whatever else the click opens
        for (const auto& [id, rect] : plasmaWindows()) {
            if (!before.contains(id)) {
                opened[id] = rect;
            }
        }
        return opened;
    }

    void closeMenu() {
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        QTest::qWait(300);
    }

private slots:
    // The icon is where the panel changes with the icon's image (the item's coming moves the
    // tray's other icons too).
    void initTestCase() {
        QVERIFY(hostRegistered());
        const QImage empty = panelStrip();
        app_ = std::make_unique<App>();
        QTRY_VERIFY_WITH_TIMEOUT(app_->controller.statusBar().exportsMenu() && itemListed(), 10000);
        QTest::qWait(2000); // the tray lays its icons out
        const QImage joined = panelStrip();
        app_->menu.device.moveTo(DeviceState::disconnected);
        QTest::qWait(1500);
        const QImage disconnected = panelStrip();
        app_->menu.device.moveTo(DeviceState::connectedAuthenticated);
        app_->menu.network.moveTo(NetworkState::connected(app_->menu.network.connection));
        QTest::qWait(1500);
        const QRect tray = changed(empty, joined);
        icon_ = changed(joined, disconnected) & tray;
        QVERIFY2(!icon_.isEmpty() && icon_.width() < 64,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(icon_.x()).arg(icon_.y()).arg(icon_.width()).arg(icon_.height())));
        picture(QStringLiteral("plasma-panel.png"), {QStringLiteral("-crop"), QStringLiteral("400x60+1200+940")});
    }

    // The glyph (the icon's uncoloured pixels) and the state dot (its coloured ones) against the
    // panel's colour, from the screen.
    void theGlyphReadsOnThePanel() {
        const QImage strip = panelStrip();
        std::map<QRgb, int> counts;
        for (int y = 0; y < strip.height(); ++y) {
            for (int x = 0; x < strip.width(); ++x) {
                ++counts[strip.pixel(x, y)];
            }
        }
        const QColor panel = QColor::fromRgb(
            std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })->first);
        double glyph = 1.0;
        std::map<QRgb, int> dotColours;
        for (int y = icon_.top(); y <= icon_.bottom(); ++y) {
            for (int x = icon_.left(); x <= icon_.right(); ++x) {
                const QColor pixel = strip.pixelColor(x, y);
                if (std::max({pixel.red(), pixel.green(), pixel.blue()}) -
                        std::min({pixel.red(), pixel.green(), pixel.blue()}) >
                    60) {
                    ++dotColours[pixel.rgb()];
                } else {
                    glyph = std::max(glyph, Contrast::ratio(pixel, panel));
                }
            }
        }
        // The dot's fill is its commonest colour; its ring is drawn in the glyph's colour.
        QVERIFY(!dotColours.empty());
        const QColor fill = QColor::fromRgb(std::max_element(dotColours.begin(), dotColours.end(), [](auto a, auto b) {
                                                return a.second < b.second;
                                            })->first);
        qInfo("panel %d,%d,%d: glyph %.2f:1, dot fill %d,%d,%d %.2f:1", panel.red(), panel.green(), panel.blue(),
              glyph, fill.red(), fill.green(), fill.blue(), Contrast::ratio(fill, panel));
        QVERIFY(glyph >= Contrast::kSymbol);
    }

    // Plasma calls Activate on a left click; the host's menu opens, and only it.
    void aLeftClickOpensOneMenu() {
        const std::map<QString, QRect> opened = clickIcon();
        QCOMPARE(int(opened.size()), 1);
        QVERIFY(!ownMenuShown());
        closeMenu();
    }

    // Every opening asks for the connection once.
    void everyOpeningRefreshes() {
        const int before = app_->fetches();
        for (int time = 1; time <= 3; ++time) {
            QVERIFY2(!clickIcon().empty(), "no menu opened");
            QTRY_COMPARE_WITH_TIMEOUT(app_->fetches(), before + time, 10000);
            closeMenu();
        }
        QTest::qWait(500);
        QCOMPARE(app_->fetches(), before + 3);
    }

    // Plasma places its menu when the opening is answered: rows the opening's fetch brings are in
    // it by then, so the grown menu lies inside the screen.
    void theGrownMenuLiesInsideTheScreen() {
        App& app = *app_;
        app.menu.network.whenConnectionFetched = [&app] {
            for (int i = 0; i < 8; ++i) {
                app.menu.network.available << network(QStringLiteral("Network %1").arg(i), 70);
            }
            app.menu.network.publish(NetworkUpdate::networkList(app.menu.network.available));
        };
        const std::map<QString, QRect> opened = clickIcon();
        app.menu.network.whenConnectionFetched = nullptr;
        QCOMPARE(int(opened.size()), 1);
        QTest::qWait(500);
        const QRect menu = plasmaWindows()[opened.begin()->first];
        grownHeight_ = menu.height();
        picture(QStringLiteral("plasma-menu.png"));
        closeMenu();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY2(screen.contains(menu), qPrintable(QStringLiteral("menu %1,%2 %3x%4")
                                                       .arg(menu.x())
                                                       .arg(menu.y())
                                                       .arg(menu.width())
                                                       .arg(menu.height())));
        app.menu.network.available.clear();
        app.menu.network.publish(NetworkUpdate::networkList({}));
    }

    // Signed out, with the setup window closed, an opening shows the signed-out rows and brings
    // the setup window back once the menu closes.
    void anOpeningSignedOutBringsTheSetupWindow() {
        App& app = *app_;
        app.menu.device.moveTo(DeviceState::connectedNotAuthenticated);
        QTRY_VERIFY_WITH_TIMEOUT(!app.controller.model().isEmpty() &&
                                     app.controller.model().first().title.contains(QStringLiteral("Complete Sign-In")),
                                 10000);
        QTest::qWait(500); // the host reads the new menu
        app.windows.calls.clear();
        const std::map<QString, QRect> opened = clickIcon();
        QCOMPARE(int(opened.size()), 1);
        picture(QStringLiteral("plasma-menu-signed-out.png"));
        // The host shows the signed-out menu (a few rows), not the last one it read.
        QVERIFY2(opened.begin()->second.height() < grownHeight_ / 2, qPrintable(QString::number(opened.begin()->second.height())));
        closeMenu(); // Plasma tells the closing: the window comes then, not over the open menu
        QTRY_VERIFY_WITH_TIMEOUT(app.windows.calls.contains(QStringLiteral("showOnboardingWindow")), 10000);
    }

    void cleanupTestCase() { app_.reset(); }
};

int main(int argc, char* argv[]) {
    // The desktop's colours and Plasma's theme, which the app reads as the panel's, go with it into
    // the test's own home.
    const QString desktopConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
    TestEnvironment environment;
    for (const QString& name : {QStringLiteral("kdeglobals"), QStringLiteral("plasmarc")}) {
        QFile::copy(desktopConfig + u'/' + name, qEnvironmentVariable("XDG_CONFIG_HOME") + u'/' + name);
    }
    QApplication app(argc, argv);
    TestPlasmaTray test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plasmatray.moc"
