// The tray in a real StatusNotifierItem host: xfce4-panel's tray, which draws the exported menu
// itself (run through trayhost/run-with-host.sh: a private virtual X server, session bus and
// accessibility bus). The test starts and quits the panel; what the host shows is read where a
// user's assistive technology reads it, the panel's accessibility tree (trayhost/host-menu.py).
// Keeps pictures of the icon in the panel and of the host's open menu (ORBEL_TRAY_HOST_PICTURE).

#include "MenuController.h"
#include "MenuWindow.h"
#include "ShellFixtures.h"
#include "TrayFallback.h"
#include "TrayHostWatcher.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace ShellFixtures;

namespace {
const QString isolated = QStringLiteral("\u2068%1\u2069");
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

QString run(const QString& program, const QStringList& arguments) {
    // The event loop keeps turning meanwhile: the host calls this process while it opens the menu.
    QProcess process;
    process.start(program, arguments);
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 20000) ||
        process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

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

bool hostRegistered() {
    QDBusInterface watcher(watcherService, QStringLiteral("/StatusNotifierWatcher"), watcherService);
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

// Whether the panel's watcher lists an item of this process.
bool itemListed() {
    QDBusInterface watcher(watcherService, QStringLiteral("/StatusNotifierWatcher"), watcherService);
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (const QString& item : watcher.property("RegisteredStatusNotifierItems").toStringList()) {
        if (bus->servicePid(item.section(u'/', 0, 0)).value() == uint(QCoreApplication::applicationPid())) {
            return true;
        }
    }
    return false;
}

void startPanel() {
    QVERIFY(QProcess::startDetached(QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")}));
    QTRY_VERIFY_WITH_TIMEOUT(hostRegistered(), 20000);
}

void quitPanel() {
    run(QStringLiteral("xfce4-panel"), {QStringLiteral("--quit")});
    QTRY_VERIFY_WITH_TIMEOUT(!QDBusConnection::sessionBus().interface()->isServiceRegistered(watcherService),
                             20000);
}

void picture(const QString& name, const QStringList& crop = {}) {
    const QString first = qEnvironmentVariable("ORBEL_TRAY_HOST_PICTURE");
    if (first.isEmpty()) {
        return;
    }
    const QString path = QFileInfo(first).dir().filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    run(QStringLiteral("import"),
        QStringList{QStringLiteral("-window"), QStringLiteral("root")} + crop + QStringList{path});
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
        QTRY_VERIFY_WITH_TIMEOUT(itemListed(), 10000);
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
        QTRY_VERIFY_WITH_TIMEOUT(itemListed(), 10000);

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
        const QList<HostRow> rows = clickForMenu(15, 15, 1);
        QVERIFY2(!rows.isEmpty(), "no menu opened");
        QStringList shown;
        for (const HostRow& row : rows) {
            shown << QString(2 * row.depth, QLatin1Char(' ')) +
                         (row.enabled ? QStringLiteral("on|") : QStringLiteral("off|")) + row.name;
        }
        const auto find = [&rows](const QString& name) -> const HostRow* {
            for (const HostRow& row : rows) {
                if (row.name.section(u'\n', 0, 0) == name) {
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

    // The panel tells each opening with one call and never tells a closing: every opening asks
    // for the connection once; signed out, with the setup window closed, an opening brings the
    // setup window back, and the sign-in instruction is a row that acts.
    void everyOpeningBringsTheMenuUpToDate() {
        startPanel();
        MenuState menu;
        FakeWindowManager windows;
        MenuController controller(menu.device, menu.network, nullptr, windows, exportedMenuEnvironment());
        menu.device.config = configuration();
        menu.network.connection.ethernet = WiredConnection{};
        menu.device.moveTo(DeviceState::connectedAuthenticated);
        menu.network.moveTo(NetworkState::connected(menu.network.connection));
        QTRY_VERIFY_WITH_TIMEOUT(controller.statusBar().exportsMenu() && itemListed(), 10000);
        QTest::qWait(1000); // the host's own first reading of the item and the layout

        const auto fetches = [&menu] { return menu.network.calls.count(QStringLiteral("fetchConnection")); };
        for (int time = 1; time <= 3; ++time) {
            QVERIFY2(!clickForMenu(15, 15, 1).isEmpty(), "no menu opened");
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
        const QList<HostRow> rows = clickForMenu(15, 15, 1);
        QVERIFY2(!rows.isEmpty(), "no menu opened");
        QTRY_VERIFY_WITH_TIMEOUT(windows.calls.contains(QStringLiteral("showOnboardingWindow")), 10000);
        // The instruction is a row that acts (the host draws it as such, not faint).
        const bool instructionActs = std::any_of(rows.begin(), rows.end(), [](const HostRow& row) {
            return row.enabled && row.name == QStringLiteral("Complete Sign-In to Use Your Orbel");
        });
        QVERIFY(instructionActs);
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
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
