// The status menu in a real StatusNotifierItem host: xfce4-panel's tray, which draws the exported
// menu itself (run through trayhost/run-with-host.sh, which starts it in a private virtual X server
// and session bus). Reads the exported layout as the host does, opens the host's menu with a right
// click on the icon, counts what the opening changes in the export, and keeps a picture of the
// host's menu (ORBEL_TRAY_HOST_PICTURE).

#include "DBusMenuLayout.h"
#include "MenuController.h"
#include "ShellFixtures.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace ShellFixtures;

namespace {
const QString isolated = QStringLiteral("\u2068%1\u2069");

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
    void theHostShowsTheMenuAsBuilt() {
        MenuState menu;
        FakeWindowManager windows;
        ShellEnvironment environment = ShellFixtures::exportedMenuEnvironment();
        MenuController controller(menu.device, menu.network, nullptr, windows, environment);
        QVERIFY2(controller.statusBar().exportsMenu(), "the host was not there when the tray icon was made");

        const QString longName = QStringLiteral("start-") + QString(200, QLatin1Char('x')) + QStringLiteral("-end");
        const QStringList names{QStringLiteral("Lab_5G"), QStringLiteral("R&D"), QStringLiteral("<b>lab</b>"),
                                QStringLiteral("a&&b__c"), longName};
        menu.device.config = configuration();
        menu.device.update = SoftwareUpdateState::failed;
        menu.network.connection.ethernet = WiredConnection{};
        menu.network.connection.haverelState = HaverelState::connected;
        for (const QString& name : names) {
            menu.network.available << network(name, 70);
        }
        menu.device.moveTo(DeviceState::connectedAuthenticated);
        menu.network.moveTo(NetworkState::connected(menu.network.connection));

        // The host has taken the item in.
        QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                               QStringLiteral("org.kde.StatusNotifierWatcher"));
        // Qt exports the item on a connection of its own: the host lists it as "<bus name>/<path>".
        QString service;
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QString& item : watcher.property("RegisteredStatusNotifierItems").toStringList()) {
                    const QString name = item.section(u'/', 0, 0);
                    if (bus->servicePid(name).value() == uint(QCoreApplication::applicationPid())) {
                        service = name;
                    }
                }
                return !service.isEmpty();
            }(),
            10000);

        // The exported layout: names as written, images, inert rows disabled.
        QList<DBusMenuNode> rows;
        QTRY_VERIFY_WITH_TIMEOUT((rows = DBusMenuNode::fetch(service).flattened()).size() > 15, 20000);
        const auto find = [&rows](const QString& shown) -> const DBusMenuNode* {
            for (const DBusMenuNode& row : rows) {
                if (row.shownLabel().section(u'\n', 0, 0) == shown) {
                    return &row;
                }
            }
            return nullptr;
        };
        QStringList exported;
        for (const DBusMenuNode& row : rows) {
            exported << row.shownLabel();
        }
        for (const QString& name : names.mid(0, 4)) {
            const DBusMenuNode* row = find(isolated.arg(name));
            QVERIFY2(row, qPrintable(name + QLatin1Char('\n') + exported.join(u'\n')));
            QVERIFY(!row->iconData().isEmpty());
            QVERIFY(row->iconName().isEmpty());
            QVERIFY(row->isEnabled());
        }
        for (const QString& inert : {QStringLiteral("Ethernet"), QStringLiteral("Haverel"), isolated.arg(QStringLiteral("Orbel Client v0.1.0"))}) {
            const DBusMenuNode* row = find(inert);
            QVERIFY2(row, qPrintable(inert));
            QVERIFY2(!row->isEnabled(), qPrintable(inert));
            QVERIFY(!row->iconData().isEmpty());
        }
        QVERIFY(find(QStringLiteral("Software Update Failed"))->isEnabled()); // its dismiss

        // Open the host's menu (a right click on the icon, at the panel's left) and count what the
        // opening changes in the export.
        MenuChanges changes;
        QDBusConnection session = QDBusConnection::sessionBus();
        QVERIFY(session.connect(QString(), QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
                                QStringLiteral("LayoutUpdated"), &changes, SLOT(layoutUpdated(uint, int))));
        QVERIFY(session.connect(QString(), QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
                                QStringLiteral("ItemsPropertiesUpdated"), &changes, SLOT(propertiesUpdated(QDBusMessage))));
        QTest::qWait(500); // the host's own first reading of the layout
        changes.count = 0;
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("15"), QStringLiteral("15"),
                                        QStringLiteral("click"), QStringLiteral("3")});
        // The host asked for the menu (its opening refetches the connection), and the answer, which
        // changed nothing, changed nothing in the export.
        QTRY_COMPARE_WITH_TIMEOUT(menu.network.calls.count(QStringLiteral("fetchConnection")), 1, 20000);
        menu.network.moveTo(NetworkState::connected(menu.network.connection)); // the answer, as published
        menu.network.publish(NetworkUpdate::networkList(menu.network.available));
        QTest::qWait(500);
        QCOMPARE(changes.count, 0);

        const QString picture = qEnvironmentVariable("ORBEL_TRAY_HOST_PICTURE");
        if (!picture.isEmpty()) {
            QDir().mkpath(QFileInfo(picture).path());
            run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), picture});
        }
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    }
};

int main(int argc, char* argv[]) {
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestTrayHost test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trayhost.moc"
