// The tray in a real StatusNotifierItem host, which draws the exported menu itself: xfce4-panel's
// tray (run through trayhost/run-with-host.sh: a private virtual X server, session bus and
// accessibility bus; the test starts and quits the panel), or GNOME Shell's top bar
// (trayhost/run-with-gnome.sh, ORBEL_TRAY_HOST=gnome-shell: the shell stays for the whole run).
// What the host shows is read where a user's assistive technology reads it, the host's
// accessibility tree (trayhost/host-menu.py), and the icon's contrast from the screen's pixels.
// Keeps pictures of the icon in the panel and of the host's open menu (ORBEL_TRAY_HOST_PICTURE).

#include "MenuController.h"
#include "MenuWindow.h"
#include "ShellFixtures.h"
#include "TrayFallback.h"
#include "TrayHostTools.h"
#include "TrayHostWatcher.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <QtTest>

using namespace ShellFixtures;
using namespace TrayHostTools;

namespace {
const QString isolated = QStringLiteral("\u2068%1\u2069");

// A row of the menu the host shows, as its accessibility tree tells it.
struct HostRow {
    int depth = 0;
    QString name;
    bool enabled = false;
};

// Clicks at the point with the button and reads the menu that opens.
QList<HostRow> clickForMenu(int x, int y, int button) {
    QList<HostRow> rows;
    const QString out = run(QStringLiteral("/usr/bin/python3"),
                            {qEnvironmentVariable("ORBEL_TRAY_HOST_MENU"), QString::number(x),
                             QString::number(y), QString::number(button)});
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject row = QJsonDocument::fromJson(line.toUtf8()).object();
        rows << HostRow{row.value(QStringLiteral("depth")).toInt(),
                        row.value(QStringLiteral("name")).toString(),
                        row.value(QStringLiteral("enabled")).toBool()};
    }
    return rows;
}

bool onGnomeShell() {
    return qEnvironmentVariable("ORBEL_TRAY_HOST") == QStringLiteral("gnome-shell");
}

// Where the icon sits on the screen.
QPoint iconPoint() {
    // GNOME Shell's top bar (1600 px wide): the only indicator, left of the system menu.
    return onGnomeShell() ? QPoint(1530, 14) : QPoint(15, 15);
}

// Opens the host's menu with a click on the icon; whether a menu showed, where it can be read
// (GNOME Shell's menu rows name no text in its accessibility tree: the click alone there).
bool openMenu() {
    if (onGnomeShell()) {
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(iconPoint().x()),
                                        QString::number(iconPoint().y()), QStringLiteral("click"),
                                        QStringLiteral("1")});
        QTest::qWait(1000);
        return true;
    }
    return !clickForMenu(iconPoint().x(), iconPoint().y(), 1).isEmpty();
}

// Whether the host lists an item of this process.
bool itemShown() {
    // GNOME Shell's watcher answers an empty list (its tray shows the item all the same).
    return onGnomeShell() || itemListed();
}

void startPanel() {
    if (onGnomeShell()) {
        QVERIFY(hostRegistered());
        return;
    }
    QVERIFY(QProcess::startDetached(QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")}));
    QTRY_VERIFY_WITH_TIMEOUT(hostRegistered(), 20000);
}

void quitPanel() {
    if (onGnomeShell()) {
        return;
    }
    run(QStringLiteral("xfce4-panel"), {QStringLiteral("--quit")});
    QTRY_VERIFY_WITH_TIMEOUT(!QDBusConnection::sessionBus().interface()->isServiceRegistered(watcherService),
                             20000);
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

// The icon's strongest pixel against the panel's commonest colour, from the screen around the
// icon (trayhost/panel-contrast.py's figure); 0 when it could not be measured.
double iconContrast() {
    const QString strip = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("icon.rgb"));
    const QPoint at = iconPoint();
    const int width = 40;
    const int height = onGnomeShell() ? 24 : 30;
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                   QStringLiteral("%1x%2+%3+0").arg(width).arg(height).arg(at.x() - width / 2),
                                   QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:") + strip});
    QProcess measure;
    measure.start(QStringLiteral("/usr/bin/python3"),
                  {QFileInfo(qEnvironmentVariable("ORBEL_TRAY_HOST_MENU")).dir().filePath(
                       QStringLiteral("panel-contrast.py")),
                   strip, QString::number(width), QString::number(height)});
    measure.waitForFinished(20000);
    const QString out = QString::fromUtf8(measure.readAllStandardOutput());
    qInfo().noquote() << "icon on the panel:" << out.trimmed();
    static const QRegularExpression glyph(QStringLiteral("glyph ([0-9.]+):1"));
    const QRegularExpressionMatch match = glyph.match(out);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

// The symbols at the end of the rows of the host's open menu (GNOME Shell's, hanging below the
// icon), each as the contrast of its strongest pixel against the menu's colour, top to bottom.
QList<double> menuSymbolContrasts() {
    const QString path = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("menu-symbols.png"));
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    const QImage screen = QImage(path).convertToFormat(QImage::Format_RGB32);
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

// Counts the exported menu's change signals.
class MenuChanges : public QObject {
    Q_OBJECT

public:
    int count = 0;

public slots:
    void layoutUpdated(uint, int) { ++count; }
    void propertiesUpdated(const QDBusMessage&) { ++count; }
};
} // namespace

class TestTrayHost : public QObject {
    Q_OBJECT

private slots:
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
        QTRY_VERIFY_WITH_TIMEOUT(fallback.windowShown(), 10000);

        startPanel();
        QTRY_VERIFY_WITH_TIMEOUT(itemShown(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!fallback.windowShown(), 10000);
        // The panel's tray takes XEmbed icons too: the item replaces the XEmbed icon (one icon).
        QTRY_VERIFY_WITH_TIMEOUT(controller.statusBar().exportsMenu() && !controller.statusBar().trayIcon(),
                                 10000);
        QTest::qWait(500);
        picture(QStringLiteral("icon-later.png"), {QStringLiteral("-crop"), QStringLiteral("120x30+0+0")});

        quitPanel();
        QTRY_VERIFY_WITH_TIMEOUT(fallback.windowShown(), 10000);
        QCOMPARE(notifications.size(), 1);
    }

    // A left click opens the host's menu, which shows the rows as built: names as written, inert
    // rows disabled; its opening changes nothing in the export.
    void aLeftClickOpensTheMenuAsBuilt() {
        if (onGnomeShell()) {
            QSKIP("GTK's accessible names (xfce4-panel's menus) only");
        }
        startPanel();
        MenuState menu;
        FakeWindowManager windows;
        MenuController controller(menu.device, menu.network, nullptr, windows, exportedMenuEnvironment());
        QTRY_VERIFY_WITH_TIMEOUT(controller.statusBar().exportsMenu(), 10000);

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
        QTRY_VERIFY_WITH_TIMEOUT(itemShown(), 10000);

        MenuChanges changes;
        QDBusConnection session = QDBusConnection::sessionBus();
        QVERIFY(session.connect(QString(), QStringLiteral("/MenuBar"),
                                QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("LayoutUpdated"),
                                &changes, SLOT(layoutUpdated(uint, int))));
        QVERIFY(session.connect(
            QString(), QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
            QStringLiteral("ItemsPropertiesUpdated"), &changes, SLOT(propertiesUpdated(QDBusMessage))));
        QTest::qWait(1000); // the host's own first reading of the item and the layout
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
        QTRY_COMPARE_WITH_TIMEOUT(menu.network.calls.count(QStringLiteral("fetchConnection")), 1, 20000);
        menu.network.moveTo(NetworkState::connected(menu.network.connection));
        menu.network.publish(NetworkUpdate::networkList(menu.network.available));
        QTest::qWait(500);
        QCOMPARE(changes.count, 0);

        picture(QStringLiteral("menu.png"));
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        quitPanel();
    }

    // Rows the app reuses in another place (signing out and in again rebuilds the sections, a new
    // scan reorders the networks) show in the host's menu in the menu's order, separators
    // included; the icon reads on the panel.
    void rowsInTheMenusOrderAndAnIconThatReads() {
        if (!onGnomeShell()) {
            QSKIP("GNOME Shell's tray only (xfce4-panel's: tray_panel_contrast)");
        }
        startPanel();
        MenuState menu;
        FakeWindowManager windows;
        MenuController controller(menu.device, menu.network, nullptr, windows, exportedMenuEnvironment());
        menu.network.available << network(QStringLiteral("Alpha"), 90) << network(QStringLiteral("Beta"), 40);
        signInOverEthernet(menu);
        QTRY_VERIFY_WITH_TIMEOUT(controller.statusBar().exportsMenu() && itemShown(), 10000);
        QTest::qWait(1000); // the host's own first reading of the item and the layout
        picture(QStringLiteral("icon-order.png"));
        const double contrast = iconContrast();
        QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("the icon's glyph: %1:1").arg(contrast)));

        int steps = 0;
        const auto step = [&](const std::function<void()>& change) {
            change();
            QTest::qWait(1000); // the host reads the changed menu
            const QList<HostRow> rows = clickForMenu(iconPoint().x(), iconPoint().y(), 1);
            QTest::qWait(500); // the opening's own update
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
            menu.network.available = {network(QStringLiteral("Beta"), 95), network(QStringLiteral("Alpha"), 30)};
            menu.network.publish(NetworkUpdate::networkList(menu.network.available));
        });
        quitPanel();
    }

    // The panel tells each opening with one call and never tells a closing: every opening asks
    // for the connection once; signed out, with the setup window closed, an opening brings the
    // setup window back, and the sign-in instruction is a row that acts.
    void everyOpeningBringsTheMenuUpToDate() {
        startPanel();
        MenuState menu;
        FakeWindowManager windows;
        MenuController controller(menu.device, menu.network, nullptr, windows, exportedMenuEnvironment());
        signInOverEthernet(menu);
        QTRY_VERIFY_WITH_TIMEOUT(controller.statusBar().exportsMenu() && itemShown(), 10000);
        QTest::qWait(1000); // the host's own first reading of the item and the layout

        const auto fetches = [&menu] { return menu.network.calls.count(QStringLiteral("fetchConnection")); };
        for (int time = 1; time <= 3; ++time) {
            QVERIFY2(openMenu(), "no menu opened");
            if (time == 1) {
                picture(QStringLiteral("menu-signed-in.png")); // the icon's dots and the rows' symbols
            }
            QTRY_COMPARE_WITH_TIMEOUT(fetches(), time, 10000);
            run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        }

        // Signed out; the user closed the setup window the sign-out showed.
        menu.device.moveTo(DeviceState::connectedNotAuthenticated);
        QTRY_VERIFY_WITH_TIMEOUT(controller.model().size() > 0 &&
                                     controller.model().first().title.contains(QStringLiteral("Complete Sign-In")),
                                 10000);
        QTest::qWait(500); // the host reads the new menu
        windows.calls.clear();
        const QList<HostRow> rows =
            onGnomeShell() ? QList<HostRow>{} : clickForMenu(iconPoint().x(), iconPoint().y(), 1);
        QVERIFY2(onGnomeShell() ? openMenu() : !rows.isEmpty(), "no menu opened");
        // The window comes at the menu's closing (the host's "closed", or right after the opening's
        // answer where a host never tells it).
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY_WITH_TIMEOUT(windows.calls.contains(QStringLiteral("showOnboardingWindow")), 10000);
        // The instruction is a row that acts (the host draws it as such, not faint).
        const bool instructionActs = std::any_of(rows.begin(), rows.end(), [](const HostRow& row) {
            return row.enabled && row.name == QStringLiteral("Complete Sign-In to Use Your Orbel");
        });
        QVERIFY(instructionActs || onGnomeShell());
        QCOMPARE(fetches(), 3);
        quitPanel();
    }
};

int main(int argc, char* argv[]) {
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestTrayHost test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trayhost.moc"
