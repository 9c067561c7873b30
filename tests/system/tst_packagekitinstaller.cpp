// The PackageKit hand-over on a private session bus, with a small PackageKit of the test's own:
// a transaction is created, InstallFiles gets the verified file, and the transaction's outcome
// (finished, failed with an error code, or cancelled) decides success.
#include "PackageKitInstaller.h"
#include "SystemTaskError.h"

#include "../api/AwaitTask.h"
#include "FakePackageKit.h"
#include "TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {

// The well-known bus name that the fake claims. The installer finds the fake under it as it would
// find the real service.
const QString service = QStringLiteral("org.freedesktop.PackageKit");

} // namespace

// The fake lives as long as the class and is put on the bus by the first row of outcomes, then
// reused. Test functions run in the order they are declared, so the test without PackageKit has to
// stay before outcomes.
class TestPackageKitInstaller : public QObject {
    Q_OBJECT

    FakePackageKit packageKit_{QDBusConnection::sessionBus()};

private slots:
    void initTestCase() {
        auto bus = QDBusConnection::sessionBus();
        QVERIFY2(bus.isConnected(), "run inside dbus-run-session");
    }

    // Nothing owns the PackageKit name yet, so the task has to end with a SystemTaskError rather
    // than pass for an installation.
    void withoutPackageKitNothingIsInstalled() {
        PackageKitInstaller installer(QDBusConnection::sessionBus(), false);
        const auto outcome = awaitTask(installer.installFile(QStringLiteral("/tmp/x.deb")));
        QVERIFY(outcome.errorAs<SystemTaskError>().has_value());
    }

    // An empty error text marks the row that must succeed. Failure and cancellation lead to the
    // same message, so a cancelled transaction is never taken for success.
    void outcomes_data() {
        QTest::addColumn<uint>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("finished") << 1u << "";
        QTest::newRow("failed") << 2u << "not authorized";
        QTest::newRow("cancelled") << 3u << "not authorized";
    }
    void outcomes() {
        QFETCH(uint, exitCode);
        QFETCH(QString, error);
        auto bus = QDBusConnection::sessionBus();
        // The registration outlasts a row, and registering the same path again would fail, so only
        // the first row does it.
        if (!bus.objectRegisteredAt(QStringLiteral("/org/freedesktop/PackageKit"))) {
            QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/PackageKit"), &packageKit_,
                                       QDBusConnection::ExportAllSlots));
            QVERIFY(bus.registerService(service));
        }
        // Set before the installation starts, because the fake transaction ends with this code.
        packageKit_.nextExitCode = exitCode;
        PackageKitInstaller installer(bus, false);
        const auto outcome =
            awaitTask(installer.installFile(QStringLiteral("/var/cache/orbel-update-1.3.0.deb")));
        QVERIFY(!outcome.hung);
        // The fake keeps the transactions of earlier rows, so the last one belongs to this row.
        FakeTransaction* transaction = packageKit_.transactions.constLast();
        // The path must arrive unchanged and as the only file, whatever the outcome of the
        // transaction.
        QCOMPARE(transaction->files, QStringList{QStringLiteral("/var/cache/orbel-update-1.3.0.deb")});
        QCOMPARE(transaction->flags, quint64(0));
        if (error.isEmpty()) {
            QVERIFY(outcome.succeeded());
        } else {
            const auto thrown = outcome.errorAs<SystemTaskError>();
            QVERIFY(thrown.has_value());
            // Checks only that the message contains the text, and prints the full message if it
            // does not.
            QVERIFY2(thrown->message().contains(error), qPrintable(thrown->message()));
        }
    }
};

ORBEL_TEST_MAIN(TestPackageKitInstaller)
#include "tst_packagekitinstaller.moc"
