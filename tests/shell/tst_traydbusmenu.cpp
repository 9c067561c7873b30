// The menu as a tray that draws it itself receives it: over DBusMenu, from a StatusNotifierItem.
// Runs on a private session bus in a virtual X server. The same program, started with "--watcher",
// is the StatusNotifierWatcher: when the tray icon registers, it reads the exported menu and prints
// one line per entry ("type|label", children indented), then "done".

#include "MenuController.h"
#include "ShellFixtures.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QDBusAbstractAdaptor>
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
void readLayout(const QDBusArgument& argument, QStringList& lines, int depth) {
    int id = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> id >> properties;
    if (depth > 0) {
        lines << QString(2 * (depth - 1), QLatin1Char(' ')) + properties.value(QStringLiteral("type")).toString() +
                     QLatin1Char('|') + properties.value(QStringLiteral("label")).toString();
    }
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        readLayout(child.variant().value<QDBusArgument>(), lines, depth + 1);
    }
    argument.endArray();
    argument.endStructure();
}
} // namespace

class Watcher : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    explicit Watcher(QObject* parent)
        : QDBusAbstractAdaptor(parent) {}
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return items_; }

public slots:
    void RegisterStatusNotifierHost(const QString&) {}
    void RegisterStatusNotifierItem(const QString& service) {
        items_ << service;
        // Let the app fill its menu first.
        QTimer::singleShot(1500, this, [service] { dump(service); });
    }

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    static void dump(const QString& service) {
        QDBusInterface item(service, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"));
        const QString menuPath = item.property("Menu").value<QDBusObjectPath>().path();
        QDBusMessage call = QDBusMessage::createMethodCall(service, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                                           QStringLiteral("GetLayout"));
        call << 0 << -1 << QStringList();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        QStringList lines;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2) {
            readLayout(reply.arguments().at(1).value<QDBusArgument>(), lines, 0);
        } else {
            lines << QStringLiteral("error|") + reply.errorMessage();
        }
        for (const QString& line : lines) {
            std::printf("%s\n", qPrintable(line.toUtf8().toPercentEncoding(" |\\-.,:()&")));
        }
        std::printf("done\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    QStringList items_;
};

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
        ShellEnvironment environment;
        environment.now = &ShellFixtures::now;
        environment.showWifiNetworksWhenEthernetConnected = [] { return true; };
        environment.appVersion = QStringLiteral("0.1.0");
        MenuController controller(menu.device, menu.network, nullptr, windows, environment);
        menu.device.update = SoftwareUpdateState::failed;
        menu.network.portal = CaptivePortalMode::active;
        menu.network.connection.ethernet = WiredConnection{};
        menu.network.connection.haverelState = HaverelState::connected;
        menu.network.available = {network(QStringLiteral("R&D <b>lab</b>"), 30)};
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
        QVERIFY2(lines.size() > 10, qPrintable(lines.join(u'\n')));
        for (const QString& line : lines) {
            const bool separator = line.trimmed().startsWith(QLatin1String("separator|"));
            QVERIFY2(separator || !line.section(u'|', 1).isEmpty(), qPrintable(QStringLiteral("blank: ") + line));
        }
        QVERIFY(lines.contains(QStringLiteral("|Software Update Failed\nYorv will try the update again in a little while.")));
        QVERIFY(lines.contains(QStringLiteral("|Network Sign-In Required\nClick to open the sign-in portal in your browser")));
        QVERIFY(lines.contains(QStringLiteral("|Ethernet\nConnected")));
        QVERIFY(lines.contains(QStringLiteral("|Orbel Client v0.1.0")));
        // In the weak networks' submenu. Qt writes the first "&" of the escaped "&&" as DBusMenu's
        // mnemonic mark "_": the host shows "R&D" (with the "&" underlined), markup as text.
        QVERIFY2(lines.contains(QStringLiteral("  |R_&D <b>lab</b>")), qPrintable(lines.join(u'\n')));
    }
};

int main(int argc, char* argv[]) {
    if (argc > 1 && qstrcmp(argv[1], "--watcher") == 0) {
        QCoreApplication app(argc, argv);
        QObject root;
        new Watcher(&root);
        QDBusConnection bus = QDBusConnection::sessionBus();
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
