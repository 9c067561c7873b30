/*
 * Checks how USBManager turns attach and removal events into printed lines and into connected or
 * disconnected updates. A fake event source hands over the devices already attached when
 * monitoring starts and emits later ones as signals, while the fixture gathers the updates.
 * Devices are printed whatever their name, but only the exact Orbel name leads to updates. Whether
 * listen() comes before or after startMonitoring(), or not at all, is part of what a test sets up.
 * The last test uses the real udev source instead.
 */
#include "USBManager.h"
#include "UdevUSBEventSource.h"

#include "StreamCapture.h"
#include "TestEnvironment.h"

namespace {
class FakeUSBEventSource : public IUSBEventSource {
    Q_OBJECT

public:
    // The list is read at this call, so a test must fill attached before it starts monitoring.
    QList<USBDeviceEvent> start() override { return attached; }
    void added(const QString& path, std::optional<QString> product) {
        emit deviceEvent({USBDeviceEvent::Action::added, path, std::move(product)});
    }
    // By default a removal carries no name, which forces the manager to recall the device from its
    // path.
    void removed(const QString& path, std::optional<QString> product = std::nullopt) {
        emit deviceEvent({USBDeviceEvent::Action::removed, path, std::move(product)});
    }
    QList<USBDeviceEvent> attached;
};

const QString orbel = QStringLiteral("Yorv Tarnic Orbel");

struct Fixture : Listener {
    Fixture() {
        auto fake = std::make_unique<FakeUSBEventSource>();
        // The pointer is taken before the move empties the unique_ptr. The manager owns the
        // source, so it is valid only as long as the manager lives.
        source = fake.get();
        manager = std::make_unique<USBManager>(std::move(fake));
    }
    void listen() {
        // The callback captures this, so the fixture must stay at its address while the manager
        // can still call it.
        manager->listeners.add(*this, [this](USBUpdate update) { updates.append(update); });
    }
    FakeUSBEventSource* source;
    std::unique_ptr<USBManager> manager;
    QList<USBUpdate> updates;
};
} // namespace

class TestUSBManager : public QObject {
    Q_OBJECT

private slots:
    void devicesAttachedAtStartAreReportedBeforeStartReturns() {
        Fixture f;
        f.listen();
        f.source->attached = {
            {USBDeviceEvent::Action::added, QStringLiteral("/a/1"), QStringLiteral("Keyboard")},
            {USBDeviceEvent::Action::added, QStringLiteral("/a/2"), orbel}};
        StreamCapture out;
        f.manager->startMonitoring();
        // Compared at once, without waiting: two devices were attached, but the keyboard is only
        // printed, leaving one update.
        QCOMPARE(f.updates, QList<USBUpdate>{USBUpdate::deviceConnected});
        QCOMPARE(out.lines(), (QStringList{QStringLiteral("device added: Keyboard"),
                                           QStringLiteral("device added: ") + orbel}));
    }

    void onlyTheExactNameIsTheOrbel_data() {
        QTest::addColumn<std::optional<QString>>("product");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<bool>("isOrbel");
        QTest::newRow("exact") << std::optional<QString>(orbel) << orbel << true;
        QTest::newRow("contains") << std::optional<QString>(QStringLiteral("Yorv Tarnic Orbel 2"))
                                  << QStringLiteral("Yorv Tarnic Orbel 2") << false;
        QTest::newRow("case differs") << std::optional<QString>(QStringLiteral("yorv tarnic orbel"))
                                      << QStringLiteral("yorv tarnic orbel") << false;
        // A device without a name is printed under a substitute, on attaching and on removal
        // alike.
        QTest::newRow("no name") << std::optional<QString>() << QStringLiteral("Unknown Device") << false;
    }
    void onlyTheExactNameIsTheOrbel() {
        QFETCH(std::optional<QString>, product);
        QFETCH(QString, printed);
        QFETCH(bool, isOrbel);
        Fixture f;
        f.manager->startMonitoring();
        f.listen();
        StreamCapture out;
        f.source->added(QStringLiteral("/b/1"), product);
        // No name is passed here, yet the line expected below holds one: it has to come from the
        // attach event with the same path.
        f.source->removed(QStringLiteral("/b/1"));
        QCOMPARE(out.lines(), (QStringList{QStringLiteral("device added: ") + printed,
                                           QStringLiteral("device removed: ") + printed}));
        const QList<USBUpdate> expected =
            isOrbel ? QList<USBUpdate>{USBUpdate::deviceConnected, USBUpdate::deviceDisconnected}
                    : QList<USBUpdate>{};
        QCOMPARE(f.updates, expected);
    }

    void removalIsRecognisedByThePathOfTheAttachedDevice() {
        Fixture f;
        f.manager->startMonitoring();
        f.listen();
        f.source->added(QStringLiteral("/c/1"), orbel);
        f.source->added(QStringLiteral("/c/2"), QStringLiteral("Mouse"));
        f.source->removed(QStringLiteral("/c/2"));                          // another device goes
        f.source->removed(QStringLiteral("/c/9"), QStringLiteral("Mouse")); // never seen: its own name
        f.source->removed(QStringLiteral("/c/1"));                          // the Orbel goes, without a name
        f.source->removed(QStringLiteral("/c/1"));                          // already gone: unknown now
        // Four removals lead to one disconnection. /c/2 was a mouse, /c/9 was never attached, the
        // first removal of /c/1 counts and forgets the path, and the second then finds nothing.
        QCOMPARE(f.updates, (QList<USBUpdate>{USBUpdate::deviceConnected, USBUpdate::deviceDisconnected}));
    }

    void aManagerWithoutListenersOnlyPrints() {
        Fixture f;
        StreamCapture out;
        f.manager->startMonitoring();
        f.source->added(QStringLiteral("/d/1"), orbel);
        QCOMPARE(out.lines(), QStringList{QStringLiteral("device added: ") + orbel});
    }

    void udevEnumerationReportsUsbDevicesOnly() {
        UdevUSBEventSource source;
        // What is attached depends on the machine, so the checks apply to each entry and none is
        // made on their number.
        const QList<USBDeviceEvent> attached = source.start(); // often none inside a sandbox
        for (const USBDeviceEvent& event : attached) {
            QCOMPARE(event.action, USBDeviceEvent::Action::added);
            QVERIFY(event.devicePath.startsWith(u'/'));
            // In sysfs, 1-2 is a device, while 1-2:1.0 is interface 0 of its configuration 1.
            QVERIFY(!event.devicePath.contains(QStringLiteral(":1."))); // an interface is not a device
        }
    }
};

ORBEL_TEST_MAIN(TestUSBManager)
#include "tst_usbmanager.moc"
