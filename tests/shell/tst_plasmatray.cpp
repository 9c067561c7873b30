// The tray in Plasma's system tray (run through trayhost/run-with-plasma.sh: plasmashell on a
// private virtual X server, session bus and home). The test clicks the icon where the panel shows
// it, finds the menu plasmashell opens among the screen's windows, and measures the icon from the
// screen's pixels. Keeps pictures of the panel and the open menu (ORBEL_TRAY_HOST_PICTURE).

#include "Contrast.h"
#include "MenuController.h"
#include "ShellFixtures.h"
#include "TrayGlyphColour.h"
#include "TrayHostTools.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QtTest>

#include <functional>
#include <map>
#include <optional>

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

// The panel's strip once it shows the icon as it is now: the host has read it, and the strip differs
// from `before` (when given) and holds still; what it shows after hostStep otherwise.
QImage shownStrip(const QImage& before = {}) {
    return stillPicture<QImage>(
        panelStrip, [&before](const QImage& strip) { return hostHasTheIcon() && strip != before; });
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
    const QString ids = run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--class"), QStringLiteral("plasmashell")},
                            3);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        QRect rect;
        const QString shell = run(QStringLiteral("xdotool"),
                                  {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        for (const QString& line : shell.split(u'\n', Qt::SkipEmptyParts)) {
            const int value = line.section(u'=', 1).toInt();
            const QString key = line.section(u'=', 0, 0);
            if (key == QLatin1String("X"))
                rect.moveLeft(value);
            if (key == QLatin1String("Y"))
                rect.moveTop(value);
            if (key == QLatin1String("WIDTH"))
                rect.setWidth(value);
            if (key == QLatin1String("HEIGHT"))
                rect.setHeight(value);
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

bool coloured(const QColor& pixel) {
    return std::max({pixel.red(), pixel.green(), pixel.blue()}) -
               std::min({pixel.red(), pixel.green(), pixel.blue()}) >
           60;
}

// The icon as the panel shows it, against the panel's colour: the glyph (its uncoloured pixels, the
// strongest), the state dot's fill (its commonest coloured pixel) and its edge (the strongest
// uncoloured pixel beside the fill on its right half, away from the glyph the dot overlaps: the
// ring drawn in the glyph's colour).
struct IconOnPanel {
    QColor panel;
    double glyph = 1.0;
    QColor fill;
    double edge = 1.0;

    IconOnPanel(const QImage& strip, const QRect& icon)
        : panel(commonest(strip)) {
        const QImage pixels = strip.copy(icon);
        fill = commonest(pixels, coloured);
        int dotLeft = pixels.width();
        int dotRight = -1;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                if (coloured(pixels.pixelColor(x, y))) {
                    dotLeft = std::min(dotLeft, x);
                    dotRight = std::max(dotRight, x);
                }
            }
        }
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QColor pixel = pixels.pixelColor(x, y);
                if (coloured(pixel)) {
                    continue;
                }
                const double ratio = Contrast::ratio(pixel, panel);
                glyph = std::max(glyph, ratio);
                bool besideDot = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        besideDot = besideDot || (pixels.valid(x + dx, y + dy) &&
                                                  coloured(pixels.pixelColor(x + dx, y + dy)));
                    }
                }
                if (besideDot && 2 * x > dotLeft + dotRight) {
                    edge = std::max(edge, ratio);
                }
            }
        }
    }
    double fillRatio() const { return fill.isValid() ? Contrast::ratio(fill, panel) : 0.0; }
};

// The text lines a menu window shows, from its pixels: each band of rows that differ from the
// menu's background (thin bands, the separators and the frame, left out), as [top, bottom].
QList<QPair<int, int>> textLines(const QImage& menu) {
    const QColor background = commonest(menu);
    return inkBands(
        menu, QRect(4, 0, menu.width() - 8, menu.height()),
        [&background](const QColor& pixel) { return Contrast::ratio(pixel, background) >= 1.5; }, 3);
}
} // namespace

class TestPlasmaTray : public QObject {
    Q_OBJECT

    QRect icon_;                       // in the strip
    std::map<QString, QRect> desktop_; // plasmashell's windows with no menu open: the desktop, the panel
    std::unique_ptr<App> app_;
    int grownHeight_ = 0;

    // Opens the menu, which grows as it opens (the opening's fetch brings eight networks), keeps a
    // picture of it and checks the rows' symbols in it; the networks go again after. Returns
    // where the menu showed.
    QRect openGrownMenu(const QString& pictureName) {
        App& app = *app_;
        app.menu.network.whenConnectionFetched = [&app] {
            for (int i = 0; i < 8; ++i) {
                app.menu.network.available << network(QStringLiteral("Network %1").arg(i), 70);
            }
            app.menu.network.publish(NetworkUpdate::networkList(app.menu.network.available));
        };
        const auto clear = qScopeGuard([&app] {
            app.menu.network.available.clear();
            app.menu.network.publish(NetworkUpdate::networkList({}));
        });
        const std::optional<OpenedMenu> menu = openAndCloseMenu(pictureName);
        app.menu.network.whenConnectionFetched = nullptr;
        if (!menu) {
            return {};
        }
        rowSymbolsRead(menu->pixels);
        return menu->box;
    }

    // A menu of the host's as it shows: where it is and its pixels.
    struct OpenedMenu {
        QRect box;
        QImage pixels;
        bool operator==(const OpenedMenu&) const = default;
    };
    // The open menu's window once it has settled: where it is and its pixels hold still; none when
    // it is gone.
    static std::optional<OpenedMenu> settledMenu(const QString& id) {
        return stillPicture<std::optional<OpenedMenu>>([&id]() -> std::optional<OpenedMenu> {
            const std::map<QString, QRect> windows = plasmaWindows();
            const auto found = windows.find(id);
            if (found == windows.end()) {
                return std::nullopt;
            }
            const QRect box = found->second;
            return OpenedMenu{box, QGuiApplication::primaryScreen()
                                       ->grabWindow(0, box.x(), box.y(), box.width(), box.height())
                                       .toImage()};
        });
    }

    // The menu a click on the icon opens, once it has settled (kept as a picture of the screen when
    // named); closed again. None when not one menu opened.
    std::optional<OpenedMenu> openAndCloseMenu(const QString& pictureName = {}) {
        const std::map<QString, QRect> opened = clickIcon();
        if (opened.size() != 1) {
            qWarning("%d menus opened", int(opened.size()));
            return {};
        }
        const std::optional<OpenedMenu> menu = settledMenu(opened.begin()->first);
        if (!pictureName.isEmpty()) {
            picture(pictureName);
        }
        closeMenu();
        return menu;
    }

    // The app's "Other Networks" submenu.
    const QMenu* otherNetworks() const {
        for (const QAction* action : app_->controller.statusBar().menu().actions()) {
            if (action->menu()) {
                return action->menu();
            }
        }
        return nullptr;
    }

    // The submenu opened by a click on its row in the open menu (`menu`, of those `opened`), once
    // it has settled; none when none opened. The click is on the row's line of text, found as
    // everyRowKeepsToItsOwnLine finds them.
    std::optional<OpenedMenu> openSubmenu(const OpenedMenu& menu, const std::map<QString, QRect>& opened) {
        const QList<const QAction*> rows = shownRows();
        const QList<QPair<int, int>> lines = textLines(menu.pixels);
        const qsizetype row = rows.indexOf(otherNetworks() ? otherNetworks()->menuAction() : nullptr);
        if (row < 0 || lines.size() != rows.size()) {
            qWarning("the submenu's row is not among %d lines", int(lines.size()));
            return {};
        }
        const QPoint at =
            menu.box.topLeft() + QPoint(menu.box.width() / 2, (lines[row].first + lines[row].second) / 2);
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
        const auto submenu = [&] {
            for (const auto& [id, rect] : plasmaWindows()) {
                if (!desktop_.contains(id) && !opened.contains(id)) {
                    return id;
                }
            }
            return QString();
        };
        if (!QTest::qWaitFor([&] { return !submenu().isEmpty(); }, hostStep)) {
            return {};
        }
        return settledMenu(submenu());
    }

    // The rows of a menu of the app's as it built them (its own by default): its visible actions
    // but the separators.
    QList<const QAction*> shownRows(const QMenu* menu = nullptr) const {
        QList<const QAction*> rows;
        for (const QAction* action : (menu ? menu : &app_->controller.statusBar().menu())->actions()) {
            if (action->isVisible() && !action->isSeparator()) {
                rows << action;
            }
        }
        return rows;
    }

    // The rows' symbols, at their start: each row that acts (the networks) shows its own, readable
    // on the menu by its body (the median of its inked pixels).
    void rowSymbolsRead(const QImage& pixels) {
        const QList<QPair<int, int>> lines = textLines(pixels);
        const QList<MenuSymbol> symbols =
            menuSymbols(pixels, QRect(4, 4, 26, pixels.height() - 8), commonest(pixels));
        const QList<const QAction*> rows = shownRows();
        QCOMPARE(lines.size(), rows.size());
        int measured = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!rows[i]->isEnabled() || rows[i]->icon().isNull()) {
                continue;
            }
            const auto symbol = std::find_if(symbols.begin(), symbols.end(), [&](const MenuSymbol& each) {
                return each.top <= lines[i].second && each.bottom >= lines[i].first;
            });
            QVERIFY2(symbol != symbols.end() && symbol->body >= Contrast::kSymbol,
                     qPrintable(QStringLiteral("row %1's symbol: %2:1, body %3:1")
                                    .arg(rows[i]->text())
                                    .arg(symbol == symbols.end() ? 0.0 : symbol->contrast)
                                    .arg(symbol == symbols.end() ? 0.0 : symbol->body)));
            qInfo().noquote() << "row" << rows[i]->text() << "symbol" << symbol->contrast << "body"
                              << symbol->body;
            ++measured;
        }
        QVERIFY(measured >= 8);
    }

    QPoint iconCentre() const {
        return icon_.center() +
               QPoint(0, QGuiApplication::primaryScreen()->geometry().height() - panelHeight);
    }

    // Clicks the icon and returns the windows plasmashell opened for it, once the first has settled
    // (whatever else the click opens has come by then); none after hostStep. A menu still
    // closing is waited for first: it would take the click.
    std::map<QString, QRect> clickIcon(const char* button = "1") {
        if (!QTest::qWaitFor([this] { return plasmaWindows() == desktop_; }, hostStep)) {
            qWarning("a window of plasmashell's is still open");
        }
        const QPoint at = iconCentre();
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QLatin1String(button)});
        const auto opened = [this] {
            std::map<QString, QRect> windows;
            for (const auto& [id, rect] : plasmaWindows()) {
                if (!desktop_.contains(id)) {
                    windows[id] = rect;
                }
            }
            return windows;
        };
        if (!QTest::qWaitFor([&] { return !opened().empty(); }, hostStep)) {
            return {};
        }
        settledMenu(opened().begin()->first);
        return opened();
    }

    // Closes the open menu and waits until it has gone. The pointer leaves the panel first: resting
    // on the icon, it brings the icon's tooltip, another window of plasmashell's.
    void closeMenu() {
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("800"), QStringLiteral("300")});
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        if (!QTest::qWaitFor([this] { return plasmaWindows() == desktop_; }, hostStep)) {
            qWarning("the menu did not close");
        }
    }

    // Closes the submenu open over the menu (whose windows, with the desktop's, are `opened`) and
    // waits until it has gone.
    void closeSubmenu(const std::map<QString, QRect>& opened) {
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        const auto gone = [this, &opened] {
            const std::map<QString, QRect> windows = plasmaWindows();
            return std::all_of(windows.begin(), windows.end(), [&](const auto& window) {
                return desktop_.contains(window.first) || opened.contains(window.first);
            });
        };
        if (!QTest::qWaitFor(gone, hostStep)) {
            qWarning("the submenu did not close");
        }
    }

private slots:
    // The icon is where the panel changes with the icon's image (the item's coming moves the
    // tray's other icons too).
    void initTestCase() {
        QVERIFY(hostRegistered());
        desktop_ = plasmaWindows();
        const QImage empty = panelStrip();
        app_ = std::make_unique<App>();
        QTRY_VERIFY_WITH_TIMEOUT(app_->controller.statusBar().exportsMenu() && itemListed(), hostStep);
        const QImage joined = shownStrip(empty); // the tray lays its icons out
        app_->menu.device.moveTo(DeviceState::disconnected);
        const QImage disconnected = shownStrip(joined);
        app_->menu.device.moveTo(DeviceState::connectedAuthenticated);
        app_->menu.network.moveTo(NetworkState::connected(app_->menu.network.connection));
        shownStrip(disconnected);
        const QRect tray = changed(empty, joined);
        icon_ = changed(joined, disconnected) & tray;
        QVERIFY2(!icon_.isEmpty() && icon_.width() < 64, qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                        .arg(icon_.x())
                                                                        .arg(icon_.y())
                                                                        .arg(icon_.width())
                                                                        .arg(icon_.height())));
        picture(QStringLiteral("plasma-panel.png"),
                {QStringLiteral("-crop"), QStringLiteral("400x60+1200+940")});
    }

    // The glyph and the state dot in each of its colours, from the screen: the dot reads by its
    // fill or by its ring, drawn in the glyph's colour (a yellow fill is faint on a light panel).
    void theGlyphAndTheDotRead_data() {
        QTest::addColumn<HaverelState>("state");
        QTest::newRow("green") << HaverelState::connected;
        QTest::newRow("yellow") << HaverelState::connecting;
        QTest::newRow("red") << HaverelState::failed;
    }

    void theGlyphAndTheDotRead() {
        QFETCH(HaverelState, state);
        App& app = *app_;
        QImage strip = panelStrip();
        if (app.menu.network.connection.haverelState != state) {
            app.menu.network.connection.haverelState = state;
            app.menu.network.moveTo(NetworkState::connected(app.menu.network.connection));
            strip = shownStrip(strip);
        }
        const IconOnPanel icon(strip, icon_);
        qInfo("panel %d,%d,%d: glyph %.2f:1, dot fill %d,%d,%d %.2f:1, dot edge %.2f:1", icon.panel.red(),
              icon.panel.green(), icon.panel.blue(), icon.glyph, icon.fill.red(), icon.fill.green(),
              icon.fill.blue(), icon.fillRatio(), icon.edge);
        picture(QStringLiteral("plasma-dot-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())),
                {QStringLiteral("-crop"), QStringLiteral("%1x%2+%3+%4")
                                              .arg(icon_.width() + 16)
                                              .arg(icon_.height() + 16)
                                              .arg(iconCentre().x() - icon_.width() / 2 - 8)
                                              .arg(iconCentre().y() - icon_.height() / 2 - 8)});
        QVERIFY(icon.glyph >= Contrast::kSymbol);
        QVERIFY2(icon.fill.isValid(), "no dot on the panel");
        QVERIFY(std::max(icon.fillRatio(), icon.edge) >= Contrast::kSymbol);
    }

    // Whatever a test's outcome: a menu it left open closes, and the Haverel is connected again.
    void cleanup() {
        if (plasmaWindows() != desktop_) {
            closeMenu();
        }
        App& app = *app_;
        if (app.menu.network.connection.haverelState != HaverelState::connected) {
            const QImage before = panelStrip();
            app.menu.network.connection.haverelState = HaverelState::connected;
            app.menu.network.moveTo(NetworkState::connected(app.menu.network.connection));
            shownStrip(before);
        }
    }

    // Plasma calls Activate on a left click; the host's menu opens, and only it.
    void aLeftClickOpensOneMenu() {
        const std::map<QString, QRect> opened = clickIcon();
        QCOMPARE(int(opened.size()), 1);
        QVERIFY(!ownMenuShown());
        closeMenu();
    }

    // Plasma draws each row one line high: every row's text, the two-part rows' (Ethernet, the
    // Haverel) too, is one line of its own, none drawn over the next.
    void everyRowKeepsToItsOwnLine() {
        const qsizetype rows = shownRows().size();
        const std::optional<OpenedMenu> menu = openAndCloseMenu();
        QVERIFY2(menu, "not one menu opened");
        const QList<QPair<int, int>> lines = textLines(menu->pixels);
        QStringList shown;
        QList<int> pitches;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            shown << QStringLiteral("%1-%2").arg(lines[i].first).arg(lines[i].second);
            if (i > 0) {
                pitches << lines[i].first - lines[i - 1].first;
            }
        }
        QVERIFY2(!pitches.isEmpty(), qPrintable(shown.join(u' ')));
        std::sort(pitches.begin(), pitches.end());
        const int rowPitch = pitches[pitches.size() / 2];
        QVERIFY2(lines.size() == rows && pitches.first() * 4 >= rowPitch * 3,
                 qPrintable(QStringLiteral("%1 rows, text lines at %2").arg(rows).arg(shown.join(u' '))));
    }

    // Every opening asks for the connection once.
    void everyOpeningRefreshes() {
        const int before = app_->fetches();
        for (int time = 1; time <= 3; ++time) {
            QVERIFY2(!clickIcon().empty(), "no menu opened");
            QTRY_COMPARE_WITH_TIMEOUT(app_->fetches(), before + time, hostStep);
            closeMenu();
        }
        QTest::qWait(500);
        QCOMPARE(app_->fetches(), before + 3);
    }

    // Plasma places its menu when the opening is answered: rows the opening's fetch brings are in
    // it by then, so the grown menu lies inside the screen.
    void theGrownMenuLiesInsideTheScreen() {
        const QRect menu = openGrownMenu(QStringLiteral("plasma-menu.png"));
        grownHeight_ = menu.height();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY2(screen.contains(menu), qPrintable(QStringLiteral("menu %1,%2 %3x%4")
                                                       .arg(menu.x())
                                                       .arg(menu.y())
                                                       .arg(menu.width())
                                                       .arg(menu.height())));
    }

    // Networks that a scan brings while the menu is open (eight of them): the whole menu stays on
    // the screen, and the networks reach it (in the open menu or at the next opening, as tall as it
    // then is).
    void aMenuThatGrowsWhileOpenStaysOnTheScreen() {
        App& app = *app_;
        const auto clear = qScopeGuard([&app] {
            app.menu.network.available.clear();
            app.menu.network.publish(NetworkUpdate::networkList({}));
        });
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const std::map<QString, QRect> opened = clickIcon();
        QCOMPARE(int(opened.size()), 1);
        const QString id = opened.begin()->first;
        QTRY_VERIFY_WITH_TIMEOUT(hostHasTheMenu(), hostStep); // the opening answered
        const std::optional<OpenedMenu> before = settledMenu(id);
        QVERIFY(before);
        for (int i = 0; i < 8; ++i) {
            app.menu.network.available << network(QStringLiteral("Network %1").arg(i), 70);
        }
        app.menu.network.publish(NetworkUpdate::networkList(app.menu.network.available));
        QTRY_VERIFY_WITH_TIMEOUT(shownRows().size() >= 8, hostStep);
        QTRY_VERIFY_WITH_TIMEOUT(hostHasTheMenu(), hostStep); // what the host is to show while open
        const std::optional<OpenedMenu> grown = settledMenu(id);
        picture(QStringLiteral("plasma-menu-grown-while-open.png"));
        closeMenu();
        QVERIFY2(grown, "the menu closed");
        const QList<QPair<int, int>> openRows = textLines(grown->pixels);
        const std::optional<OpenedMenu> next =
            openAndCloseMenu(QStringLiteral("plasma-menu-after-growth.png"));
        QVERIFY2(next, "not one menu opened");
        const QList<QPair<int, int>> nextRows = textLines(next->pixels);
        const auto where = [](const QRect& box) {
            return QStringLiteral("%1x%2+%3+%4").arg(box.width()).arg(box.height()).arg(box.x()).arg(box.y());
        };
        qInfo().noquote() << QStringLiteral(
                                 "opened %1 with %2 rows; while open, eight networks came: %3 with %4 rows; "
                                 "the next opening: %5 with %6 rows (the menu has %7)")
                                 .arg(where(before->box))
                                 .arg(textLines(before->pixels).size())
                                 .arg(where(grown->box))
                                 .arg(openRows.size())
                                 .arg(where(next->box))
                                 .arg(nextRows.size())
                                 .arg(shownRows().size());
        QVERIFY2(screen.contains(grown->box), qPrintable(where(grown->box)));
        QVERIFY2(screen.contains(next->box), qPrintable(where(next->box)));
        QVERIFY(openRows.size() == shownRows().size() || nextRows.size() == shownRows().size());
    }

    // "Other Networks" opened from the icon at the screen's bottom right, while each opening's scan
    // changes the networks of both levels (the submenu's entry comes under a new id, its rows are
    // others): Plasma places the submenu by the rows it has, and shows the current ones, inside
    // the screen, at the first opening and the next.
    void otherNetworksOpensOnTheScreenWithItsRows() {
        App& app = *app_;
        int opening = 0;
        const auto scan = [&app, &opening] {
            app.menu.network.available.clear();
            for (int i = 0; i < 2 + opening; ++i) {
                app.menu.network.available << network(QStringLiteral("Cafe %1.%2").arg(opening).arg(i), 70);
            }
            for (int i = 0; i < 1 + 2 * opening; ++i) {
                app.menu.network.available
                    << network(QStringLiteral("Distant %1.%2").arg(opening).arg(i), 10);
            }
            app.menu.network.publish(NetworkUpdate::networkList(app.menu.network.available));
        };
        const auto clear = qScopeGuard([&app] {
            app.menu.network.whenConnectionFetched = nullptr;
            app.menu.network.available.clear();
            app.menu.network.publish(NetworkUpdate::networkList({}));
        });
        scan();
        QTRY_VERIFY_WITH_TIMEOUT(hostHasTheMenu(), hostStep);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (opening = 1; opening <= 2; ++opening) {
            app.menu.network.whenConnectionFetched = scan;
            const std::map<QString, QRect> opened = clickIcon();
            QCOMPARE(int(opened.size()), 1);
            QTRY_VERIFY_WITH_TIMEOUT(hostHasTheMenu(), hostStep); // the opening's rows, the submenu's too
            const std::optional<OpenedMenu> menu = settledMenu(opened.begin()->first);
            QVERIFY2(menu, "the menu closed");
            const std::optional<OpenedMenu> submenu = openSubmenu(*menu, opened);
            picture(QStringLiteral("plasma-other-networks-%1.png").arg(opening));
            closeSubmenu(opened);
            closeMenu();
            QVERIFY2(submenu, "no submenu opened");
            const qsizetype rows = shownRows(otherNetworks()).size();
            const qsizetype shown = textLines(submenu->pixels).size();
            qInfo().noquote()
                << QStringLiteral(
                       "opening %1: \"Other Networks\" at %2x%3+%4+%5 with %6 rows (%7 in the app)")
                       .arg(opening)
                       .arg(submenu->box.width())
                       .arg(submenu->box.height())
                       .arg(submenu->box.x())
                       .arg(submenu->box.y())
                       .arg(shown)
                       .arg(rows);
            QVERIFY(screen.contains(submenu->box));
            QCOMPARE(shown, rows);
        }
    }

    // Signed out, with the setup window closed, an opening shows the signed-out rows and brings
    // the setup window back once the menu closes.
    void anOpeningSignedOutBringsTheSetupWindow() {
        App& app = *app_;
        app.menu.device.moveTo(DeviceState::connectedNotAuthenticated);
        QTRY_VERIFY_WITH_TIMEOUT(
            !app.controller.model().isEmpty() &&
                app.controller.model().first().title.contains(QStringLiteral("Complete Sign-In")),
            hostStep);
        QTRY_VERIFY_WITH_TIMEOUT(hostHasTheMenu(), hostStep); // the host reads the new menu
        app.windows.calls.clear();
        const std::map<QString, QRect> opened = clickIcon();
        QCOMPARE(int(opened.size()), 1);
        picture(QStringLiteral("plasma-menu-signed-out.png"));
        // The host shows the signed-out menu (a few rows), not the last one it read.
        QVERIFY2(opened.begin()->second.height() < grownHeight_ / 2,
                 qPrintable(QString::number(opened.begin()->second.height())));
        closeMenu(); // Plasma tells the closing: the window comes then, not over the open menu
        QTRY_VERIFY_WITH_TIMEOUT(app.windows.calls.contains(QStringLiteral("showOnboardingWindow")),
                                 hostStep);
    }

    // Plasma's panel changes with its theme or its colour scheme while the app runs: the glyph
    // follows, read from the screen again.
    void theGlyphFollowsAThemeChange() {
        const QString scheme = qEnvironmentVariable("ORBEL_PLASMA_SCHEME", QStringLiteral("BreezeLight"));
        // Light to dark by the theme, dark to light by the colour scheme, Twilight's dark theme back
        // to Breeze's (which follows the light scheme).
        const QString theme = QStringLiteral("plasma-apply-desktoptheme");
        const QStringList change =
            scheme == QLatin1String("BreezeLight") ? QStringList{theme, QStringLiteral("breeze-dark")}
            : scheme == QLatin1String("BreezeDark")
                ? QStringList{QStringLiteral("plasma-apply-colorscheme"), QStringLiteral("BreezeLight")}
                : QStringList{theme, QStringLiteral("default")};
        const QColor before = IconOnPanel(panelStrip(), icon_).panel;
        run(change.first(), change.mid(1));
        QTRY_VERIFY_WITH_TIMEOUT(TrayGlyphColour::shadeOf(IconOnPanel(panelStrip(), icon_).panel) !=
                                     TrayGlyphColour::shadeOf(before),
                                 hostStep);
        const IconOnPanel icon(shownStrip(), icon_); // the host reads the new icon
        qInfo("after %s: panel %d,%d,%d: glyph %.2f:1", qPrintable(change.join(u' ')), icon.panel.red(),
              icon.panel.green(), icon.panel.blue(), icon.glyph);
        picture(QStringLiteral("plasma-panel-switched.png"),
                {QStringLiteral("-crop"), QStringLiteral("400x60+1200+940")});
        QVERIFY(icon.glyph >= Contrast::kSymbol);
        // The menu follows the colour scheme at once; the app's palette keeps the colours it
        // started with: the rows' symbols read on the menu all the same.
        app_->menu.device.moveTo(DeviceState::connectedAuthenticated);
        app_->menu.network.moveTo(NetworkState::connected(app_->menu.network.connection));
        QTRY_VERIFY_WITH_TIMEOUT(hostHasTheMenu(), hostStep); // the host reads the signed-in menu
        openGrownMenu(QStringLiteral("plasma-menu-switched.png"));
    }

    void cleanupTestCase() { app_.reset(); }
};

int main(int argc, char* argv[]) {
    // The app reads the desktop's colours and Plasma's theme (and sees them change) where Plasma
    // keeps them: it shares the private desktop's config folder.
    const QByteArray desktopConfig = qgetenv("XDG_CONFIG_HOME");
    TestEnvironment environment;
    qputenv("XDG_CONFIG_HOME", desktopConfig);
    QApplication app(argc, argv);
    TestPlasmaTray test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plasmatray.moc"
