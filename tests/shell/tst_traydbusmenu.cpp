// The menu as a tray that draws it itself receives it: over DBusMenu, from a StatusNotifierItem.
// Runs on a private session bus in a virtual X server. The same program, started with "--watcher",
// is the StatusNotifierWatcher: when the tray icon registers, it reads the exported menu and prints
// one line per entry (type, enabled, icon, the label as a host shows it; children indented), then
// "done".

#include "DBusMenuLayout.h"
#include "FakeStatusNotifierWatcher.h"
#include "MenuController.h"
#include "ShellFixtures.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <cstdio>

using namespace ShellFixtures;

namespace {
// One line per exported entry, children indented: "type|enabled|icon|label as the host shows it",
// where icon is "data", "name:<name>" or empty.
void describe(const DBusMenuNode& node, QStringList& lines, int depth) {
    for (const DBusMenuNode& child : node.children) {
        QString icon;
        if (!child.iconName().isEmpty()) {
            icon = QStringLiteral("name:") + child.iconName();
        } else if (!child.iconData().isEmpty()) {
            icon = QStringLiteral("data");
        }
        lines << QString(2 * depth, QLatin1Char(' ')) +
                     child.properties.value(QStringLiteral("type")).toString() + QLatin1Char('|') +
                     (child.isEnabled() ? QStringLiteral("on") : QStringLiteral("off")) + QLatin1Char('|') +
                     icon + QLatin1Char('|') + child.shownLabel();
        describe(child, lines, depth + 1);
    }
}
} // namespace

// The menu as the watcher's host reads it, printed for the test's process, which then ends.
static void dump(const QString& service) {
    const DBusMenuNode root = DBusMenuNode::fetch(service);
    QStringList lines;
    describe(root, lines, 0);
    if (lines.isEmpty()) {
        lines << QStringLiteral("error|") + root.label();
    }
    for (const QString& line : lines) {
        std::printf("%s\n", qPrintable(line.toUtf8().toPercentEncoding(" |\\-.,:()&")));
    }
    std::printf("done\n");
    std::fflush(stdout);
    QCoreApplication::quit();
}

class TestTrayDBusMenu : public QObject {
    Q_OBJECT

private slots:
    void everyEntryHasItsText() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server (run through the test's virtual display wrapper)");
        }
        QProcess watcher;
        watcher.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--watcher")});
        QVERIFY(watcher.waitForReadyRead(10000));
        QCOMPARE(watcher.readLine().trimmed(), QByteArray("ready"));

        MenuState menu;
        FakeWindowManager windows;
        ShellEnvironment environment = ShellFixtures::exportedMenuEnvironment();
        MenuController controller(menu.device, menu.network, nullptr, windows, environment);
        menu.device.update = SoftwareUpdateState::failed;
        menu.network.portal = CaptivePortalMode::active;
        menu.network.connection.ethernet = WiredConnection{};
        menu.network.connection.haverelState = HaverelState::connected;
        const QString longName =
            QStringLiteral("start-") + QString(200, QLatin1Char('x')) + QStringLiteral("-end");
        menu.network.available = {network(QStringLiteral("R&D <b>lab</b>"), 30),
                                  network(QStringLiteral("Lab_5G"), 30), network(QStringLiteral("_"), 30),
                                  network(QStringLiteral("a&&b__c"), 30), network(longName, 30)};
        menu.device.moveTo(DeviceState::connectedAuthenticated);
        menu.network.publish(NetworkUpdate::isScanning(false));

        QTRY_VERIFY_WITH_TIMEOUT(watcher.state() == QProcess::NotRunning, 15000);
        QStringList lines;
        for (const QByteArray& line : watcher.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                lines << QString::fromUtf8(QByteArray::fromPercentEncoding(line));
            }
        }
        QCOMPARE(lines.takeLast(), QStringLiteral("done"));
        const QString all = lines.join(u'\n');
        QVERIFY2(lines.size() > 10, qPrintable(all));
        for (const QString& line : lines) {
            const bool separator = line.trimmed().startsWith(QLatin1String("separator|"));
            QVERIFY2(separator || !line.section(u'|', 3).isEmpty(),
                     qPrintable(QStringLiteral("blank: ") + line));
            QVERIFY2(!line.contains(QLatin1String("|name:")),
                     qPrintable(QStringLiteral("theme icon name: ") + line));
        }
        // Rows that act are enabled, rows that do nothing are not; the images themselves go along.
        QVERIFY2(
            lines.contains(QStringLiteral(
                "|on|data|Software Update Failed \u2013 Yorv will try the update again in a little while.")),
            qPrintable(all));
        QVERIFY2(
            lines.contains(QStringLiteral(
                "|on|data|Network Sign-In Required \u2013 Click to open the sign-in portal in your browser")),
            qPrintable(all));
        QVERIFY2(lines.contains(QStringLiteral("|off|data|Ethernet \u2013 Connected")), qPrintable(all));
        QVERIFY2(lines.contains(QStringLiteral("|off|data|\u2068Orbel Client v0.1.0\u2069")),
                 qPrintable(all));
        // Outside names reach the host as written, in the weak networks' submenu.
        const QString row = QStringLiteral("  |on|data|\u2068%1\u2069");
        for (const QString& name : {QStringLiteral("R&D <b>lab</b>"), QStringLiteral("Lab_5G"),
                                    QStringLiteral("_"), QStringLiteral("a&&b__c")}) {
            QVERIFY2(lines.contains(row.arg(name)), qPrintable(name + QLatin1Char('\n') + all));
        }
        const auto elided = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("  |on|data|\u2068start-")) &&
                   line.contains(QChar(0x2026)) && line.endsWith(QStringLiteral("-end\u2069"));
        });
        QVERIFY2(elided != lines.end(), qPrintable(all));
    }
};

int main(int argc, char* argv[]) {
    if (argc > 1 && qstrcmp(argv[1], "--watcher") == 0) {
        QCoreApplication app(argc, argv);
        QObject root;
        QDBusConnection bus = QDBusConnection::sessionBus();
        new FakeStatusNotifierWatcher(&root, bus, [](const QString& service) {
            // Let the app fill its menu first.
            QTimer::singleShot(1500, [service] { dump(service); });
        });
        if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &root) ||
            !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
            std::printf("error|cannot register the watcher\n");
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        QTimer::singleShot(20000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestTrayDBusMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_traydbusmenu.moc"
