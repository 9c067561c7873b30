// The tray in a real StatusNotifierItem host, which draws the exported menu itself: xfce4-panel's
// tray (run through trayhost/run-with-host.sh: a private virtual X server, session bus and
// accessibility bus; the test starts and quits the panel), or GNOME Shell's top bar
// (trayhost/run-with-gnome.sh, ORBEL_TRAY_HOST=gnome-shell: the shell stays for the whole run).
// What the host shows is read where a user's assistive technology reads it, the host's
// accessibility tree (trayhost/host-menu.py), and the icon's contrast from the screen's pixels.
// Keeps pictures of the icon in the panel and of the host's open menu (ORBEL_TRAY_HOST_PICTURE).

#include "ControlPalette.h"
#include "GalleryPalettes.h"
#include "MenuController.h"
#include "MenuWindow.h"
#include "ShellFixtures.h"
#include "TrayFallback.h"
#include "TrayHostTools.h"
#include "TrayHostWatcher.h"

#include "Contrast.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>

#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

using namespace ShellFixtures;
using namespace TrayHostTools;

namespace {
const QString isolated = QStringLiteral("\u2068%1\u2069");

// A row of the menu the host shows, as its accessibility tree tells it.
struct HostRow {
    int depth = 0;
    QString name;
    bool enabled = false;
    QRect box; // where it is on the screen (GTK's menus)
};

// The tool that clicks the screen and reads the menu a host shows (trayhost/host-menu.py), for the
// whole run: it listens to the host's programs from before they start. What it says of a click
// (one that showed nothing, made again; a step that did not come) goes to the test's output.
class HostMenus {
public:
    HostMenus() {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("/usr/bin/python3"), {qEnvironmentVariable("ORBEL_TRAY_HOST_MENU")});
    }
    ~HostMenus() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    HostMenus(const HostMenus&) = delete;
    HostMenus& operator=(const HostMenus&) = delete;

    // Whether it listens, within 20 s.
    bool ready() {
        return answer([](const QByteArray& out) { return out == "ready\n"; }, 20) == "ready\n";
    }

    // Clicks at the point with the button; the menu's rows as JSON lines, once they are laid out
    // (none when no menu opened). The tool gives up on a step after 30 s.
    QString click(int x, int y, int button) {
        return ask(QStringLiteral("%1 %2 %3").arg(x).arg(y).arg(button));
    }
    // The open menu's rows again once they hold still, its window first where it has one of its own.
    QString read() { return ask(QStringLiteral("read")); }

private:
    QString ask(const QString& line) {
        process_.write(line.toUtf8() + '\n');
        return QString::fromUtf8(
            answer([](const QByteArray& out) { return out == "\n" || out.endsWith("\n\n"); }, 300));
    }
    QByteArray answer(const std::function<bool(const QByteArray&)>& complete, int seconds) {
        QByteArray out;
        // The event loop keeps turning meanwhile: the host calls this process while it opens the menu.
        (void)QTest::qWaitFor(
            [&] {
                out += process_.readAllStandardOutput();
                return complete(out) || process_.state() == QProcess::NotRunning;
            },
            seconds * 1000);
        return out;
    }

    QProcess process_;
};

std::unique_ptr<HostMenus> hostMenus;

QList<HostRow> hostRowsOf(const QString& out) {
    QList<HostRow> rows;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject row = QJsonDocument::fromJson(line.toUtf8()).object();
        const QJsonArray box = row.value(QStringLiteral("box")).toArray();
        rows << HostRow{row.value(QStringLiteral("depth")).toInt(),
                        row.value(QStringLiteral("name")).toString(),
                        row.value(QStringLiteral("enabled")).toBool(),
                        QRect(box.at(0).toInt(), box.at(1).toInt(), box.at(2).toInt(), box.at(3).toInt())};
    }
    return rows;
}

// Clicks at the point with the button and reads the menu that opens, once its rows are laid out; none
// when no menu opened (a click that showed nothing is made once more).
QList<HostRow> clickForMenu(int x, int y, int button) {
    return hostRowsOf(hostMenus->click(x, y, button));
}

bool onGnomeShell() {
    return qEnvironmentVariable("ORBEL_TRAY_HOST") == QStringLiteral("gnome-shell");
}

// Where the icon sits on the screen.
QPoint iconPoint() {
    // GNOME Shell's top bar (1600 px wide): the only indicator, left of the system menu.
    return onGnomeShell() ? QPoint(1530, 14) : QPoint(15, 15);
}

// Opens the host's menu with a left click on the icon and reads it.
QList<HostRow> openMenu() {
    return clickForMenu(iconPoint().x(), iconPoint().y(), 1);
}

// Whether the host lists an item of this process.
bool itemShown() {
    // GNOME Shell's watcher answers an empty list (its tray shows the item all the same).
    return onGnomeShell() || itemListed();
}

// Whether xfce4-panel runs: its own name on the bus (its tray's watcher may go before it).
bool panelRuns() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.xfce.Panel"));
}

void quitPanel() {
    if (onGnomeShell() || !panelRuns()) {
        return;
    }
    run(QStringLiteral("xfce4-panel"), {QStringLiteral("--quit")});
    QTRY_VERIFY_WITH_TIMEOUT(
        !panelRuns() && !QDBusConnection::sessionBus().interface()->isServiceRegistered(watcherService),
        hostStep);
}

// The panel runs in the test's own session, as a desktop's panel runs in its session: one started
// in a session of its own (a detached process) had its plugin process left without the processor for
// minutes on two busy cores.
QProcess& panelProcess() {
    static auto* process = [] {
        auto* panel = new QProcess(QCoreApplication::instance());
        panel->setProcessChannelMode(QProcess::ForwardedChannels);
        return panel;
    }();
    return *process;
}

// Starts xfce4-panel (a test's cleanup() quits it, whatever the test's outcome), once one quitting
// has gone (a new one would hand over to it, and end with it); whether its tray came. A test stops
// where it did not: START_PANEL(). A panel whose tray has not come after panelTrayWait (its plugin
// process has not taken the tray's name) is quit and started once more, and the output says so.
bool startPanel() {
    if (onGnomeShell()) {
        return hostRegistered();
    }
    constexpr int panelTrayWait = 20000; // the tray comes within a second or two on two busy cores
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (!QTest::qWaitFor([] { return !panelRuns() && panelProcess().state() == QProcess::NotRunning; },
                             hostStep)) {
            return false;
        }
        panelProcess().start(QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")});
        if (QTest::qWaitFor(hostRegistered, attempt == 1 ? panelTrayWait : hostStep)) {
            return true;
        }
        if (attempt == 1) {
            qInfo("xfce4-panel's tray did not come within %d s: the panel is started once more",
                  panelTrayWait / 1000);
            quitPanel();
        }
    }
    return false;
}
#define START_PANEL() QVERIFY2(startPanel(), "the panel's tray did not come")

// Whether the host shows the controller's item and has its menu as it is now, within hostStep.
bool hostReady(MenuController& controller) {
    return QTest::qWaitFor([&controller] { return controller.statusBar().exportsMenu() && itemShown(); },
                           hostStep) &&
           waitForTheHostsMenu();
}

// The names of a menu's rows, one level, as a host shows them: what the host's accessibility tree
// and the QMenu agree on (no mnemonic marks, no direction isolates, the first line: the exported
// label joins the lines with " – ").
QString shownName(QString name) {
    return name.remove(QChar(0x2068))
        .remove(QChar(0x2069))
        .remove(u'_')
        .remove(u'&')
        .section(u'\n', 0, 0)
        .section(QStringLiteral(" \u2013 "), 0, 0);
}

QStringList menuRows(const QMenu& menu) {
    QStringList rows;
    for (const QAction* action : menu.actions()) {
        if (action->isVisible()) {
            rows << (action->isSeparator() ? QStringLiteral("separator") : shownName(action->text()));
        }
    }
    return rows;
}

QStringList hostRows(const QList<HostRow>& rows) {
    QStringList names;
    for (const HostRow& row : rows) {
        if (row.depth == 0) {
            names << (row.name == QStringLiteral("separator") ? row.name : shownName(row.name));
        }
    }
    return names;
}

// The icon's figures from the screen around it (trayhost/panel-contrast.py's): its glyph's
// strongest pixel, its body away from a slash, and its dots' fill and ring, each against the panel's
// commonest colour; 0 where not measured (no dot: fill and ring).
struct IconFigures {
    double glyph = 0;
    double body = 0;
    double fill = 0;
    double ring = 0;
};

// Where the icon is measured on the screen: around the icon, or the whole strip of a panel that
// places it by itself (trayer's).
QRect iconArea(bool wholeStrip = false) {
    const int height = 30; // the panel's height (GNOME Shell's bar: 32)
    if (wholeStrip) {
        return {0, 0, QGuiApplication::primaryScreen()->geometry().width(), height};
    }
    return {std::max(0, iconPoint().x() - 20), 0, 40, height};
}

// The area's pixels on the screen now (RGB, 8 bits each), through a file in the home folder.
QByteArray grabArea(const QRect& area) {
    const QString strip = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("icon.rgb"));
    run(QStringLiteral("import"),
        {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
         QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
         QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:") + strip});
    QFile file(strip);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The area once the tray shows the icon as it is now: the tray has it (`given`), and the area differs
// from `before` (when given) and holds still. Empty when that did not come within hostStep. (The
// panel alone, before the icon comes, the same way.)
QByteArray shownIcon(const QRect& area, const std::function<bool()>& given, const QByteArray& before = {}) {
    QCoreApplication::processEvents(); // the icon's change, posted
    const auto wanted = [&](const QByteArray& now) { return given() && !now.isEmpty() && now != before; };
    const QByteArray shown = stillPicture<QByteArray>([&area] { return grabArea(area); }, wanted);
    return wanted(shown) ? shown : QByteArray();
}

IconFigures measureIcon(const QRect& area = iconArea(), const QByteArray& pixels = {}) {
    const QString strip = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("icon.rgb"));
    const int width = area.width();
    const int height = area.height();
    if (pixels.isEmpty()) {
        grabArea(area);
    } else {
        QFile file(strip);
        if (!file.open(QIODevice::WriteOnly) || file.write(pixels) != pixels.size()) {
            return {};
        }
    }
    QProcess measure;
    measure.start(QStringLiteral("/usr/bin/python3"),
                  {QFileInfo(qEnvironmentVariable("ORBEL_TRAY_HOST_MENU"))
                       .dir()
                       .filePath(QStringLiteral("panel-contrast.py")),
                   strip, QString::number(width), QString::number(height)});
    measure.waitForFinished(20000);
    const QString out = QString::fromUtf8(measure.readAllStandardOutput());
    qInfo().noquote() << "icon on the panel:" << out.trimmed();
    const auto figure = [&out](const QString& name) {
        const QRegularExpressionMatch match =
            QRegularExpression(name + QStringLiteral(" ([0-9.]+):1")).match(out);
        return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
    };
    return {figure(QStringLiteral("glyph")), figure(QStringLiteral("body")), figure(QStringLiteral("fill")),
            figure(QStringLiteral("ring"))};
}

double iconContrast() {
    return measureIcon().glyph;
}

// Where a row of the host's menu starts to draw (its first column with a pixel 1.5:1 against the
// row's commonest colour) on the screen, inside the menu's frame, which a row's box may take in.
int firstDrawnColumn(const QImage& screen, const QRect& box) {
    const QRect inside = box.adjusted(3, 0, -3, 0);
    const QImage row = screen.copy(inside).convertToFormat(QImage::Format_RGB32);
    const QColor background = commonest(row);
    for (int x = 0; x < row.width(); ++x) {
        for (int y = 0; y < row.height(); ++y) {
            if (Contrast::ratio(row.pixelColor(x, y), background) >= 1.5) {
                return inside.left() + x;
            }
        }
    }
    return inside.right();
}

// How a row of the host's menu reads, from the screen's picture: its symbol (the 16 px square
// where the row's content starts, the column where the rows without an image start their text)
// and its text (after it), each by its strongest pixel against the row's commonest colour.
struct RowFigures {
    InkFigures symbol; // its strongest pixel and its body
    double text = 0;
};

RowFigures measureRow(const QImage& screen, const QRect& box, int contentColumn, bool hasSymbol) {
    const QImage row = screen.copy(box.adjusted(3, 0, -3, 0)).convertToFormat(QImage::Format_RGB32);
    const QColor background = commonest(row);
    const int content = contentColumn - box.left() - 3;
    const int text = hasSymbol ? content + 17 : content;
    return {hasSymbol ? inkFigures(row.copy(content, 0, 16, row.height()), background) : InkFigures{},
            symbolContrast(row.copy(text, 0, row.width() - text, row.height()), background)};
}

// The symbols at the end of the rows of the host's open menu (GNOME Shell's, hanging below the
// icon), each as the contrast of its strongest pixel against the menu's colour, top to bottom.
QList<double> menuSymbolContrasts() {
    const QImage screen = screenPicture().convertToFormat(QImage::Format_RGB32);
    // The menu: the commonest colour below the bar near the icon, other than the desktop's.
    const QRgb desktop = screen.pixel(5, screen.height() - 5);
    const QRect around = QRect(iconPoint().x() - 400, 40, 800, 600) & screen.rect();
    const QColor menuColour =
        commonest(screen.copy(around), [desktop](const QColor& pixel) { return pixel.rgb() != desktop; });
    QRect menuBox;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            if (screen.pixel(x, y) == menuColour.rgb()) {
                menuBox |= QRect(x, y, 1, 1);
            }
        }
    }
    // The symbols' column, clear of the rounded edge.
    const QRect column(menuBox.right() - 40, menuBox.top() + 8, 32, menuBox.height() - 16);
    QList<double> contrasts;
    for (const MenuSymbol& symbol : menuSymbols(screen, column, menuColour)) {
        contrasts << symbol.contrast;
    }
    qInfo().noquote() << "the menu" << menuBox << menuColour.name() << "symbols:" << contrasts;
    return contrasts;
}

// Signs the menu's Orbel in, its uplink connected over Ethernet.
void signInOverEthernet(MenuState& menu) {
    menu.device.config = configuration();
    menu.network.connection.ethernet = WiredConnection{};
    menu.device.moveTo(DeviceState::connectedAuthenticated);
    menu.network.moveTo(NetworkState::connected(menu.network.connection));
}

// A window manager that shows a real window for the setup window, as the app's does (shown, raised,
// activated), over the panel's menu where both are drawn (on a 1024x768 screen).
class ShowingWindowManager : public FakeWindowManager {
public:
    static constexpr QRgb colour = 0xffc000c0;
    QWidget window;

    ShowingWindowManager() {
        window.setWindowTitle(QStringLiteral("Setup"));
        window.setStyleSheet(QStringLiteral("background: %1").arg(QColor(colour).name()));
        window.setGeometry(60, 90, 500, 400);
    }
    void showOnboardingWindow(INetworkManager& network, IDeviceManager& device) override {
        FakeWindowManager::showOnboardingWindow(network, device);
        window.show();
        window.raise();
        window.activateWindow();
    }
};

// The colour on the screen at the point.
QColor screenAt(const QPoint& point) {
    const QString out = run(QStringLiteral("import"),
                            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                             QStringLiteral("1x1+%1+%2").arg(point.x()).arg(point.y()),
                             QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("txt:-")});
    static const QRegularExpression hex(QStringLiteral("#([0-9A-Fa-f]{6})"));
    const QRegularExpressionMatch match = hex.match(out);
    return match.hasMatch() ? QColor(QLatin1Char('#') + match.captured(1)) : QColor();
}

// The app's menu signed in over Ethernet with two networks about (and joined to a third, "Home",
// when asked), once the host shows the item and has read the menu (a failed wait fails the test).
struct SignedInTray {
    MenuState menu;
    FakeWindowManager windows;
    MenuController controller;

    explicit SignedInTray(bool joined = false)
        : controller(menu.device, menu.network, nullptr, windows, exportedMenuEnvironment()) {
        menu.network.available << network(QStringLiteral("Alpha"), 90) << network(QStringLiteral("Beta"), 40);
        if (joined) {
            const WifiNetwork home = network(QStringLiteral("Home"), 90, true, 7, true);
            menu.network.connection.wifi = WirelessConnection{home, {}};
            menu.network.available.prepend(home);
        }
        signInOverEthernet(menu);
        QVERIFY2(hostReady(controller), "the host did not read the item's menu");
    }
};

// xfce4-panel in its dark or light mode (or a desktop without a name, for trayer) under the app's
// dark or light palette, for one test: the panel's mode, the palette and the desktop's name go back
// as they were at its end.
class XfcePanelLook {
public:
    XfcePanelLook(bool darkPanel, bool darkPalette, bool xfce = true)
        : original_(QApplication::palette())
        , desktops_(qgetenv("XDG_CURRENT_DESKTOP")) {
        ControlPalette::install();
        QApplication::setPalette(darkPalette ? GalleryPalettes::dark() : GalleryPalettes::light());
        qputenv("XDG_CURRENT_DESKTOP", xfce ? "XFCE" : "");
        darkMode(xfce && darkPanel);
    }
    ~XfcePanelLook() {
        darkMode(false);
        qputenv("XDG_CURRENT_DESKTOP", desktops_);
        QApplication::setPalette(original_);
    }
    XfcePanelLook(const XfcePanelLook&) = delete;
    XfcePanelLook& operator=(const XfcePanelLook&) = delete;

private:
    static void darkMode(bool on) {
        run(QStringLiteral("xfconf-query"),
            {QStringLiteral("-c"), QStringLiteral("xfce4-panel"), QStringLiteral("-p"),
             QStringLiteral("/panels/dark-mode"), QStringLiteral("-n"), QStringLiteral("-t"),
             QStringLiteral("bool"), QStringLiteral("-s"),
             on ? QStringLiteral("true") : QStringLiteral("false")});
    }

    QPalette original_;
    QByteArray desktops_;
};

// Counts the exported menu's change signals.
class MenuChanges : public QObject {
    Q_OBJECT

public:
    int count = 0;

public slots:
    void layoutUpdated(uint, int) { ++count; }
    void propertiesUpdated(const QDBusMessage&) { ++count; }
};

// Counts the desktop portal's announced changes of the colour scheme that reach this process.
class SchemeChanges : public QObject {
    Q_OBJECT

public:
    SchemeChanges() {
        QDBusConnection::sessionBus().connect(QStringLiteral("org.freedesktop.portal.Desktop"),
                                              QStringLiteral("/org/freedesktop/portal/desktop"),
                                              QStringLiteral("org.freedesktop.portal.Settings"),
                                              QStringLiteral("SettingChanged"), this,
                                              SLOT(settingChanged(QDBusMessage)));
    }
    int count = 0;

public slots:
    void settingChanged(const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        count += arguments.value(0).toString() == QStringLiteral("org.freedesktop.appearance") &&
                         arguments.value(1).toString() == QStringLiteral("color-scheme")
                     ? 1
                     : 0;
    }
};
} // namespace

class TestTrayHost : public QObject {
    Q_OBJECT

private slots:
    // The menus' reader listens before any host's program starts.
    void initTestCase() {
        hostMenus = std::make_unique<HostMenus>();
        QVERIFY2(hostMenus->ready(), "trayhost/host-menu.py did not start");
    }
    void cleanupTestCase() { hostMenus.reset(); }

    // Whatever a test's outcome, the panel it started quits (its app and the trays and window
    // managers it started go with its end), and a menu it left open closes.
    void cleanup() {
        if (onGnomeShell() && QTest::currentTestFailed()) {
            run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        }
        quitPanel();
    }

    // A host that comes after the app gets the icon, and the menu's window goes; when the host
    // goes, the window comes back.
    void aHostThatComesLater() {
        if (onGnomeShell()) {
            QSKIP("GNOME Shell's tray stays for the whole run");
        }
        MenuState menu;
        FakeWindowManager windows;
        MenuController controller(menu.device, menu.network, nullptr, windows, exportedMenuEnvironment());
        QStringList notifications;
        TrayFallback fallback(
            controller, TrayHostWatcher::following(controller.statusBar()),
            [&notifications](const QString& title, const QString&) { notifications << title; },
            std::chrono::milliseconds(50));
        QTRY_VERIFY_WITH_TIMEOUT(fallback.windowShown(), hostStep);

        START_PANEL();
        QTRY_VERIFY_WITH_TIMEOUT(itemShown(), hostStep);
        QTRY_VERIFY_WITH_TIMEOUT(!fallback.windowShown(), hostStep);
        // The panel's tray takes XEmbed icons too: the item replaces the XEmbed icon (one icon).
        QTRY_VERIFY_WITH_TIMEOUT(controller.statusBar().exportsMenu() && !controller.statusBar().trayIcon(),
                                 hostStep);
        QTRY_VERIFY_WITH_TIMEOUT(hostHasTheIcon(), hostStep);
        picture(QStringLiteral("icon-later.png"), {QStringLiteral("-crop"), QStringLiteral("120x30+0+0")});

        quitPanel();
        QTRY_VERIFY_WITH_TIMEOUT(fallback.windowShown(), hostStep);
        QCOMPARE(notifications.size(), 1);
    }

    // A left click opens the host's menu, which shows the rows as built: names as written, inert
    // rows disabled; its opening changes nothing in the export.
    void aLeftClickOpensTheMenuAsBuilt() {
        if (onGnomeShell()) {
            QSKIP("GTK's accessible names (xfce4-panel's menus) only");
        }
        START_PANEL();
        MenuState menu;
        FakeWindowManager windows;
        MenuController controller(menu.device, menu.network, nullptr, windows, exportedMenuEnvironment());
        QTRY_VERIFY_WITH_TIMEOUT(controller.statusBar().exportsMenu(), hostStep);

        const QStringList names{QStringLiteral("a_b & c"), QStringLiteral("Lab_5G"), QStringLiteral("R&D"),
                                QStringLiteral("<b>lab</b>"), QStringLiteral("a&&b__c")};
        menu.device.config = configuration();
        menu.device.update = SoftwareUpdateState::failed;
        menu.network.connection.ethernet = WiredConnection{};
        menu.network.connection.haverelState = HaverelState::connected;
        for (const QString& name : names) {
            menu.network.available << network(name, 70);
        }
        menu.device.moveTo(DeviceState::connectedAuthenticated);
        menu.network.moveTo(NetworkState::connected(menu.network.connection));
        QTRY_VERIFY_WITH_TIMEOUT(itemShown(), hostStep);

        MenuChanges changes;
        QDBusConnection session = QDBusConnection::sessionBus();
        QVERIFY(session.connect(QString(), QStringLiteral("/MenuBar"),
                                QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("LayoutUpdated"),
                                &changes, SLOT(layoutUpdated(uint, int))));
        QVERIFY(session.connect(
            QString(), QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
            QStringLiteral("ItemsPropertiesUpdated"), &changes, SLOT(propertiesUpdated(QDBusMessage))));
        QVERIFY2(hostReady(controller), "the host did not read the item's menu");
        picture(QStringLiteral("icon.png"), {QStringLiteral("-crop"), QStringLiteral("120x30+0+0")});
        changes.count = 0;

        // A left click on the icon, at the panel's left.
        const QList<HostRow> rows = clickForMenu(iconPoint().x(), iconPoint().y(), 1);
        QVERIFY2(!rows.isEmpty(), "no menu opened");
        QStringList shown;
        for (const HostRow& row : rows) {
            shown << QString(2 * row.depth, QLatin1Char(' ')) +
                         (row.enabled ? QStringLiteral("on|") : QStringLiteral("off|")) + row.name;
        }
        const auto find = [&rows](const QString& name) -> const HostRow* {
            for (const HostRow& row : rows) {
                if (row.name.section(QStringLiteral(" \u2013 "), 0, 0) == name) {
                    return &row;
                }
            }
            return nullptr;
        };
        // The names as written; GTK's accessible name of a menu row leaves out every "_" of the
        // shown label (drawn, the row shows it: see the picture).
        for (const QString& name : names) {
            const HostRow* row = find(isolated.arg(name).remove(QLatin1Char('_')));
            QVERIFY2(row && row->enabled, qPrintable(name + QLatin1Char('\n') + shown.join(u'\n')));
        }
        for (const QString& inert : {QStringLiteral("Ethernet"), QStringLiteral("Haverel"),
                                     isolated.arg(QStringLiteral("Orbel Client v0.1.0"))}) {
            const HostRow* row = find(inert);
            QVERIFY2(row && !row->enabled, qPrintable(inert + QLatin1Char('\n') + shown.join(u'\n')));
        }
        const HostRow* update = find(QStringLiteral("Software Update Failed"));
        QVERIFY2(update && update->enabled, qPrintable(shown.join(u'\n'))); // its dismiss

        // The opening asked for the connection once; its answer, which changed nothing, changed
        // nothing in the export.
        QTRY_COMPARE_WITH_TIMEOUT(menu.network.calls.count(QStringLiteral("fetchConnection")), 1, hostStep);
        menu.network.moveTo(NetworkState::connected(menu.network.connection));
        menu.network.publish(NetworkUpdate::networkList(menu.network.available));
        QTest::qWait(500);
        QCOMPARE(changes.count, 0);

        picture(QStringLiteral("menu.png"));
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    }

    // Rows the app reuses in another place (signing out and in again rebuilds the sections, a new
    // scan reorders the networks) show in the host's menu in the menu's order, separators
    // included; the icon reads on the panel.
    void rowsInTheMenusOrderAndAnIconThatReads() {
        if (!onGnomeShell()) {
            QSKIP("GNOME Shell's tray only (xfce4-panel's: tray_panel_contrast)");
        }
        START_PANEL();
        SignedInTray tray;
        if (QTest::currentTestFailed()) {
            return;
        }
        MenuState& menu = tray.menu;
        MenuController& controller = tray.controller;
        picture(QStringLiteral("icon-order.png"));
        const double contrast = iconContrast();
        QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("the icon's glyph: %1:1").arg(contrast)));

        int steps = 0;
        const auto step = [&](const std::function<void()>& change) {
            change();
            QVERIFY2(hostReady(controller), "the host did not read the changed menu");
            const QList<HostRow> rows = openMenu();
            // The opening's own update, answered.
            QTRY_VERIFY_WITH_TIMEOUT(hostHasTheMenu(), hostStep);
            picture(QStringLiteral("menu-order-%1.png").arg(++steps));
            if (steps == 1) {
                // The Ethernet row's badge, the network's bars, the submenu's arrow, the version's mark.
                const QList<double> symbols = menuSymbolContrasts();
                QVERIFY2(symbols.size() >= 4 && *std::min_element(symbols.begin(), symbols.end()) >= 3.0,
                         qPrintable(QStringLiteral("the rows' symbols on the menu, top to bottom: %1")
                                        .arg(QDebug::toString(symbols))));
            }
            run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
            const QStringList shown = hostRows(rows);
            const QStringList built = menuRows(controller.statusBar().menu());
            QVERIFY2(shown == built, qPrintable(QStringLiteral("host: %1\nmenu: %2")
                                                    .arg(shown.join(QStringLiteral(" | ")),
                                                         built.join(QStringLiteral(" | ")))));
        };
        step([] {});
        if (QTest::currentTestFailed()) {
            return;
        }
        step([&menu] { menu.device.moveTo(DeviceState::connectedNotAuthenticated); });
        if (QTest::currentTestFailed()) {
            return;
        }
        step([&menu] {
            menu.device.moveTo(DeviceState::connectedAuthenticated);
            menu.network.available = {network(QStringLiteral("Beta"), 95),
                                      network(QStringLiteral("Alpha"), 30)};
            menu.network.publish(NetworkUpdate::networkList(menu.network.available));
        });
    }

    // GNOME Shell draws its menu on #303030 and an expanded submenu's section on a lighter grey:
    // every row's symbol reads there at 3:1 by its body (the median of its inked pixels, measured
    // from the screen): the joined network's blue read 3.02:1 at its strongest pixel and 2.40:1 so,
    // and a weak network's in the section 2.76:1.
    void rowSymbolsReadInTheBarsMenuAndItsSection() {
        if (!onGnomeShell()) {
            QSKIP("GNOME Shell's menu (xfce4-panel's: rowsReadInThePanelsMenu)");
        }
        MenuState menu;
        FakeWindowManager windows;
        MenuController controller(menu.device, menu.network, nullptr, windows, exportedMenuEnvironment());
        const WifiNetwork home = network(QStringLiteral("Home"), 90, true, 7, true);
        menu.device.config = configuration();
        menu.network.connection = wifiConnection(home);
        menu.network.available << home << network(QStringLiteral("Alpha"), 80)
                               << network(QStringLiteral("Cafe"), 30);
        menu.device.moveTo(DeviceState::connectedAuthenticated);
        menu.network.moveTo(NetworkState::connected(menu.network.connection));
        QVERIFY2(hostReady(controller), "the host did not read the item's menu");
        QVERIFY2(!openMenu().isEmpty(), "no menu opened");
        QTRY_VERIFY_WITH_TIMEOUT(hostHasTheMenu(), hostStep); // the opening answered
        const auto rowNamed = [](const QList<HostRow>& rows, const QString& name) {
            return std::find_if(rows.begin(), rows.end(),
                                [&name](const HostRow& row) { return shownName(row.name) == name; });
        };
        const QList<HostRow> top = hostRowsOf(hostMenus->read());
        const auto others = rowNamed(top, QStringLiteral("Other Networks"));
        QVERIFY2(others != top.end(), "no row for the other networks");
        // Expanded in place; the pointer away again (a row under it is highlighted).
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(others->box.center().x()),
             QString::number(others->box.center().y()), QStringLiteral("click"), QStringLiteral("1"),
             QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("500")});
        QList<HostRow> rows;
        QTRY_VERIFY_WITH_TIMEOUT(
            rowNamed(rows = hostRowsOf(hostMenus->read()), QStringLiteral("Cafe")) != rows.end(), hostStep);
        const QImage screen = stillPicture<QImage>(screenPicture).convertToFormat(QImage::Format_RGB32);
        picture(QStringLiteral("menu-section-expanded.png"));
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});

        // Each row's symbol sits at its end, on the row's own background.
        QStringList figures;
        QStringList faint;
        for (const HostRow& row : std::as_const(rows)) {
            if (row.box.isEmpty() || row.name == QStringLiteral("separator")) {
                continue;
            }
            const QColor background = commonest(screen.copy(row.box));
            const InkFigures symbol = inkFigures(
                screen.copy(QRect(row.box.right() - 40, row.box.top(), 32, row.box.height())), background);
            if (symbol.strongest < 1.5) {
                continue; // no symbol
            }
            const QString figure = QStringLiteral("%1 on %2: %3:1, body %4:1")
                                       .arg(shownName(row.name), background.name())
                                       .arg(symbol.strongest, 0, 'f', 2)
                                       .arg(symbol.median, 0, 'f', 2);
            figures << figure;
            if (symbol.median < Contrast::kSymbol) {
                faint << figure;
            }
        }
        qInfo().noquote() << "the menu's symbols:" << figures.join(QStringLiteral("; "));
        QVERIFY2(figures.size() >= 5, qPrintable(figures.join(u'\n'))); // the joined, Alpha, Cafe, …
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(u'\n')));
    }

    // The panel draws its menus as the panel, dark in its dark mode, light otherwise, whatever the
    // desktop's palette: the symbols of the rows that act read there (3:1 by their body), the joined
    // network's blue among them, as the host's text does.
    void rowsReadInThePanelsMenu_data() {
        QTest::addColumn<bool>("darkPanel");
        QTest::addColumn<bool>("darkPalette");
        QTest::newRow("dark panel, light palette") << true << false;
        QTest::newRow("dark panel, dark palette") << true << true;
        QTest::newRow("light panel, dark palette") << false << true;
        QTest::newRow("light panel, light palette") << false << false;
    }

    void rowsReadInThePanelsMenu() {
        if (onGnomeShell()) {
            QSKIP("xfce4-panel's menus");
        }
        QFETCH(bool, darkPanel);
        QFETCH(bool, darkPalette);
        const XfcePanelLook look(darkPanel, darkPalette);
        START_PANEL();
        SignedInTray tray(true);
        if (QTest::currentTestFailed()) {
            return;
        }

        const QList<HostRow> rows = clickForMenu(iconPoint().x(), iconPoint().y(), 1);
        const QImage screen = screenPicture();
        picture(QStringLiteral("menu-%1.png")
                    .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        QList<HostRow> shown;
        const auto hasSymbol = [](const HostRow& row) {
            return QStringList{QStringLiteral("Ethernet"), QStringLiteral("Home"), QStringLiteral("Alpha")}
                .contains(shownName(row.name));
        };
        int contentColumn = screen.width();
        for (const HostRow& row : rows) {
            if (row.depth == 0 && row.name != QStringLiteral("separator") && !row.box.isEmpty()) {
                shown << row;
                contentColumn = hasSymbol(row) ? contentColumn
                                               : std::min(contentColumn, firstDrawnColumn(screen, row.box));
            }
        }
        QStringList figures;
        int symbols = 0;
        bool read = true;
        for (const HostRow& row : shown) {
            const QString name = shownName(row.name);
            const RowFigures measured = measureRow(screen, row.box, contentColumn, hasSymbol(row));
            figures << QStringLiteral("%1 (%2): text %3:1%4")
                           .arg(name, row.enabled ? QStringLiteral("on") : QStringLiteral("off"))
                           .arg(measured.text, 0, 'f', 2)
                           .arg(hasSymbol(row) ? QStringLiteral(", symbol %1:1, body %2:1")
                                                     .arg(measured.symbol.strongest, 0, 'f', 2)
                                                     .arg(measured.symbol.median, 0, 'f', 2)
                                               : QString());
            symbols += hasSymbol(row) ? 1 : 0;
            // The host fades an inert row's image with its text (GTK: to half); only the rows that
            // act are held to it, by their body (the median of their inked pixels).
            read = read && (!hasSymbol(row) || !row.enabled || measured.symbol.median >= Contrast::kSymbol);
        }
        qInfo().noquote() << "the panel's menu:" << figures.join(QStringLiteral("; "));
        QCOMPARE(symbols, 3);
        QVERIFY2(read, qPrintable(figures.join(u'\n')));
    }

    // The panel never tells its menu's closing: signed out, an opening brings the setup window back
    // once the menu has closed (its grab of the pointer ended), not over the open menu, under a
    // real window manager (openbox).
    void theSetupWindowComesAfterTheMenu() {
        if (onGnomeShell()) {
            QSKIP("GNOME Shell tells the menu's closing");
        }
        QProcess openbox;
        openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!openbox.waitForStarted()) {
            QSKIP("openbox is missing");
        }
        const auto stopOpenbox = qScopeGuard([&openbox] {
            openbox.terminate();
            openbox.waitForFinished(5000);
        });
        START_PANEL();
        MenuState menu;
        ShowingWindowManager windows;
        MenuController controller(menu.device, menu.network, nullptr, windows, exportedMenuEnvironment());
        menu.device.moveTo(DeviceState::connectedNotAuthenticated);
        QVERIFY2(hostReady(controller), "the host did not read the item's menu");
        windows.calls.clear();

        // A row of the open menu, where the window would come.
        const QPoint row(100, 100);
        const QColor before = screenAt(row);
        const QList<HostRow> rows = openMenu();
        QVERIFY2(std::any_of(rows.begin(), rows.end(),
                             [&row](const HostRow& each) { return each.box.contains(row); }),
                 "no row of an open menu where the window would come");
        picture(QStringLiteral("setup-window-with-the-menu-open.png"));
        const QColor open = screenAt(row);
        const QStringList whileOpen = windows.calls;
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY_WITH_TIMEOUT(windows.calls.contains(QStringLiteral("showOnboardingWindow")), hostStep);
        QTRY_COMPARE_WITH_TIMEOUT(screenAt(row), QColor(ShowingWindowManager::colour), hostStep);
        picture(QStringLiteral("setup-window-after-the-menu.png"));
        windows.window.close();
        QVERIFY2(open != before && open != QColor(ShowingWindowManager::colour),
                 qPrintable(QStringLiteral("the menu's row shows %1").arg(open.name())));
        QVERIFY2(whileOpen.isEmpty(), qPrintable(whileOpen.join(u' ')));
    }

    // The icon reads on GNOME's black bar in each state, from the screen: the crossed-out glyph by
    // its body too (not only by its slash), and each state dot by its ring or its fill.
    void theIconAndItsDotsReadOnTheBar_data() {
        QTest::addColumn<bool>("darkPanel");
        QTest::addColumn<bool>("darkPalette");
        if (onGnomeShell()) {
            QTest::newRow("the bar") << true << false;
            return;
        }
        QTest::newRow("light panel, light palette") << false << false;
        QTest::newRow("light panel, dark palette") << false << true;
        QTest::newRow("dark panel, light palette") << true << false;
        QTest::newRow("dark panel, dark palette") << true << true;
        // trayer (an XEmbed tray): its plain panel, and tinted dark.
        QTest::newRow("trayer, light palette") << false << false;
        QTest::newRow("trayer, dark palette") << false << true;
        QTest::newRow("trayer tinted, light palette") << true << false;
        QTest::newRow("trayer tinted, dark palette") << true << true;
    }
    void theIconAndItsDotsReadOnTheBar() {
        if (!onGnomeShell() && qEnvironmentVariableIsEmpty("ORBEL_TRAY_ICON_STATES")) {
            QSKIP("on xfce4-panel in a run of its own (tst_trayhost_icon_states)");
        }
        QFETCH(bool, darkPanel);
        QFETCH(bool, darkPalette);
        const bool trayer = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("trayer"));
        std::optional<XfcePanelLook> look;
        if (!onGnomeShell()) {
            look.emplace(darkPanel, darkPalette, !trayer);
        }
        const QRect area = iconArea(trayer);
        const QByteArray bare = grabArea(area); // the screen before the panel
        QProcess trayerProcess;
        if (trayer) {
            if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()) {
                QSKIP("trayer is missing");
            }
            QStringList options{QStringLiteral("--edge"),      QStringLiteral("top"),
                                QStringLiteral("--widthtype"), QStringLiteral("percent"),
                                QStringLiteral("--width"),     QStringLiteral("100"),
                                QStringLiteral("--height"),    QStringLiteral("30")};
            if (darkPanel) {
                options << QStringLiteral("--transparent") << QStringLiteral("true")
                        << QStringLiteral("--alpha") << QStringLiteral("0") << QStringLiteral("--tint")
                        << QStringLiteral("0x2a2e32");
            }
            trayerProcess.start(QStringLiteral("trayer"), options);
            QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), hostStep);
        } else {
            START_PANEL();
        }
        // The panel drawn, without the icon (GNOME Shell's bar may still show the last test's).
        QByteArray before = onGnomeShell() ? QByteArray()
                                           : shownIcon(
                                                 area, [] { return true; }, bare);
        QVERIFY2(onGnomeShell() || !before.isEmpty(), "the panel did not show");
        MenuState menu;
        FakeWindowManager windows;
        MenuController controller(menu.device, menu.network, nullptr, windows, exportedMenuEnvironment());
        if (trayer) {
            QTRY_VERIFY_WITH_TIMEOUT(controller.statusBar().trayShown(), hostStep);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(controller.statusBar().exportsMenu() && itemShown(), hostStep);
        }
        // The pointer away from the icon: the bar draws a hovered icon on a lighter button.
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("800"), QStringLiteral("500")});
        // Each state changes the icon (the scheme's switch may leave it as it was).
        const auto check = [&](const QString& state, bool dot, bool changes = true) {
            // A StatusNotifierItem host read it; the app measured trayer's panel behind its icon.
            const QByteArray shown = shownIcon(
                area, [&] { return trayer ? !controller.statusBar().measuringPanel() : hostHasTheIcon(); },
                changes ? before : QByteArray());
            QVERIFY2(!shown.isEmpty(),
                     qPrintable(QStringLiteral("%1: the tray did not show the icon").arg(state)));
            before = shown;
            picture(QStringLiteral("icon-%1-%2.png")
                        .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u','),
                             state),
                    {QStringLiteral("-crop"),
                     QStringLiteral("%1x%2+%3+0").arg(area.width()).arg(area.height()).arg(area.x())});
            qInfo().noquote() << QTest::currentDataTag() << state;
            const IconFigures icon = measureIcon(area, shown);
            QVERIFY2(
                icon.glyph >= 3.0 && icon.body >= 3.0,
                qPrintable(
                    QStringLiteral("%1: glyph %2:1, body %3:1").arg(state).arg(icon.glyph).arg(icon.body)));
            QVERIFY2(!dot || std::max(icon.fill, icon.ring) >= 3.0,
                     qPrintable(
                         QStringLiteral("%1: dot %2:1, ring %3:1").arg(state).arg(icon.fill).arg(icon.ring)));
            QVERIFY2(dot == (icon.fill > 0), qPrintable(state));
        };
        check(QStringLiteral("not-connected"), false);
        if (QTest::currentTestFailed()) {
            return;
        }
        signInOverEthernet(menu);
        for (const HaverelState state :
             {HaverelState::connected, HaverelState::connecting, HaverelState::failed}) {
            menu.network.connection.haverelState = state;
            menu.network.moveTo(NetworkState::connected(menu.network.connection));
            check(QStringLiteral("haverel-") + rawValue(state), true);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        // An address blocked just now: the lower, red dot alone.
        menu.network.connection.haverelState = HaverelState::disabled;
        menu.network.blocked = {BlockedIP{QStringLiteral("US"), QStringLiteral("203.0.113.9"), now()}};
        menu.network.moveTo(NetworkState::connected(menu.network.connection));
        check(QStringLiteral("blocked"), true);
        if (onGnomeShell()) {
            // The desktop's scheme switched while the app runs: the bar stays black in either.
            // The check waits for the portal's word of it, which reaches the app as it does the test.
            const bool wasDark = qEnvironmentVariable("ORBEL_GNOME_SCHEME") == QStringLiteral("prefer-dark");
            SchemeChanges changes;
            const auto setScheme = [&changes](bool dark) {
                const int before = changes.count;
                // In the desktop's settings, not in the test's private ones.
                run(QStringLiteral("env"),
                    {QStringLiteral("XDG_CONFIG_HOME=") + qEnvironmentVariable("ORBEL_GNOME_CONFIG_HOME"),
                     QStringLiteral("gsettings"), QStringLiteral("set"),
                     QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"),
                     dark ? QStringLiteral("prefer-dark") : QStringLiteral("default")});
                return QTest::qWaitFor([&] { return changes.count > before; }, hostStep);
            };
            QVERIFY2(setScheme(!wasDark), "the desktop portal announced no change of the colour scheme");
            check(QStringLiteral("switched"), true, false);
            QVERIFY(setScheme(wasDark));
        }
    }

    // Networks that a scan brings while the menu is open (eight of them, beside the two at the
    // opening): the host keeps the menu on the screen, and the networks reach it, in the open menu
    // or at the next opening.
    void aMenuThatGrowsWhileOpenStaysOnTheScreen() {
        START_PANEL();
        SignedInTray tray;
        if (QTest::currentTestFailed()) {
            return;
        }
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QList<HostRow> opened = openMenu();
        QVERIFY2(!opened.isEmpty(), "no menu opened");
        QTRY_VERIFY_WITH_TIMEOUT(hostHasTheMenu(), hostStep); // the opening answered
        for (int i = 0; i < 8; ++i) {
            tray.menu.network.available << network(QStringLiteral("Network %1").arg(i), 70);
        }
        tray.menu.network.publish(NetworkUpdate::networkList(tray.menu.network.available));
        const auto built = [&tray] { return menuRows(tray.controller.statusBar().menu()); };
        QTRY_VERIFY_WITH_TIMEOUT(built().contains(QStringLiteral("Network 7")), hostStep);
        QVERIFY2(waitForTheHostsMenu(), "the host did not take the grown menu in");
        const QList<HostRow> grown = hostRowsOf(hostMenus->read());
        picture(QStringLiteral("menu-grown-while-open.png"));
        QRect menuBox;
        QStringList outside;
        for (const HostRow& row : grown) {
            menuBox |= row.depth <= 0 ? row.box : QRect();
            if (row.depth <= 0 && !row.box.isEmpty() && !screen.contains(row.box)) {
                outside << QStringLiteral("%1 at %2,%3 %4x%5")
                               .arg(row.name)
                               .arg(row.box.x())
                               .arg(row.box.y())
                               .arg(row.box.width())
                               .arg(row.box.height());
            }
        }
        const QStringList whileOpen = hostRows(grown);
        const auto window =
            std::find_if(grown.begin(), grown.end(), [](const HostRow& row) { return row.depth < 0; });
        qInfo().noquote() << "the menu" << hostRows(opened).size() << "rows at the opening,"
                          << whileOpen.size() << "once grown, within" << menuBox << "on a screen of"
                          << screen.size()
                          << (window == grown.end() ? QString()
                                                    : QStringLiteral("(its window %1x%2 at %3,%4)")
                                                          .arg(window->box.width())
                                                          .arg(window->box.height())
                                                          .arg(window->box.x())
                                                          .arg(window->box.y()));
        QVERIFY2(!grown.isEmpty(), "the open menu could not be read");
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u'\n')));
        // Row for row, the open menu is the menu as it was at its opening (a host that takes the
        // rows at its closing) or as it is now.
        const auto rowsMessage = [&built](const QStringList& shown) {
            return QStringLiteral("host: %1\nmenu: %2")
                .arg(shown.join(QStringLiteral(" | ")), built().join(QStringLiteral(" | ")));
        };
        QVERIFY2(whileOpen == hostRows(opened) || whileOpen == built(), qPrintable(rowsMessage(whileOpen)));
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        if (whileOpen != built()) {
            QVERIFY2(waitForTheHostsMenu(), "the host did not take the grown menu in after its closing");
            const QStringList next = hostRows(openMenu());
            run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
            QVERIFY2(next == built(), qPrintable(rowsMessage(next)));
        }
    }

    // The panel tells each opening with one call and never tells a closing: every opening asks
    // for the connection once; signed out, with the setup window closed, an opening brings the
    // setup window back, and the sign-in instruction is a row that acts.
    void everyOpeningBringsTheMenuUpToDate() {
        START_PANEL();
        MenuState menu;
        FakeWindowManager windows;
        MenuController controller(menu.device, menu.network, nullptr, windows, exportedMenuEnvironment());
        signInOverEthernet(menu);
        QVERIFY2(hostReady(controller), "the host did not read the item's menu");

        const auto fetches = [&menu] { return menu.network.calls.count(QStringLiteral("fetchConnection")); };
        for (int time = 1; time <= 3; ++time) {
            QVERIFY2(!openMenu().isEmpty(), "no menu opened");
            if (time == 1) {
                picture(QStringLiteral("menu-signed-in.png")); // the icon's dots and the rows' symbols
            }
            QTRY_COMPARE_WITH_TIMEOUT(fetches(), time, hostStep);
            run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        }

        // Signed out; the user closed the setup window the sign-out showed.
        menu.device.moveTo(DeviceState::connectedNotAuthenticated);
        QTRY_VERIFY_WITH_TIMEOUT(controller.model().size() > 0 && controller.model().first().title.contains(
                                                                      QStringLiteral("Complete Sign-In")),
                                 hostStep);
        QVERIFY2(hostReady(controller), "the host did not read the signed-out menu");
        windows.calls.clear();
        const QList<HostRow> rows = openMenu();
        QVERIFY2(!rows.isEmpty(), "no menu opened");
        // The window comes at the menu's closing (the host's "closed", or right after the opening's
        // answer where a host never tells it).
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY_WITH_TIMEOUT(windows.calls.contains(QStringLiteral("showOnboardingWindow")), hostStep);
        // The instruction is a row that acts (the host draws it as such, not faint).
        const bool instructionActs = std::any_of(rows.begin(), rows.end(), [](const HostRow& row) {
            return row.enabled && row.name == QStringLiteral("Complete Sign-In to Use Your Orbel");
        });
        QVERIFY(instructionActs || onGnomeShell());
        QCOMPARE(fetches(), 3);
    }
};

int main(int argc, char* argv[]) {
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestTrayHost test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trayhost.moc"
