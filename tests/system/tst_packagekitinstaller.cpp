// The PackageKit hand-over on a private session bus, with a small PackageKit of the test's own:
// a transaction is created, InstallFiles gets the verified file, and the transaction's outcome
// (finished, failed with an error code, or cancelled) decides success.
#include "SystemTaskError.h"
#include "PackageKitInstaller.h"

#include "TestEnvironment.h"
#include "../api/AwaitTask.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {

const QString service = QStringLiteral("org.freedesktop.PackageKit");

// org.freedesktop.PackageKit.Transaction at /transaction/N: InstallFiles answers at once, then
// the transaction reports its outcome through its signals.
class FakeTransaction : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Transaction")

public:
    FakeTransaction(QString path, uint exitCode, QObject* parent)
        : QObject(parent)
        , path_(std::move(path))
        , exitCode_(exitCode) {}
    QStringList files;
    quint64 flags = 99;

public slots:
    void InstallFiles(qulonglong transactionFlags, const QStringList& fullPaths) {
        flags = transactionFlags;
        files = fullPaths;
        QTimer::singleShot(10, this, [this] {
            auto bus = QDBusConnection::sessionBus();
            const QString iface = QStringLiteral("org.freedesktop.PackageKit.Transaction");
            if (exitCode_ != 1) {
                QDBusMessage error = QDBusMessage::createSignal(path_, iface, QStringLiteral("ErrorCode"));
                error << uint(7) << QStringLiteral("not authorized");
                bus.send(error);
            }
            QDBusMessage finished = QDBusMessage::createSignal(path_, iface, QStringLiteral("Finished"));
            finished << exitCode_ << uint(5);
            bus.send(finished);
        });
    }

private:
    QString path_;
    uint exitCode_;
};

class FakePackageKit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit")

public:
    uint nextExitCode = 1;
    QList<FakeTransaction*> transactions;

public slots:
    QDBusObjectPath CreateTransaction() {
        const QString path = QStringLiteral("/transaction/%1").arg(transactions.size() + 1);
        auto* transaction = new FakeTransaction(path, nextExitCode, this);
        transactions.append(transaction);
        QDBusConnection::sessionBus().registerObject(path, transaction, QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }
};

} // namespace

class TestPackageKitInstaller : public QObject {
    Q_OBJECT

    FakePackageKit packageKit_;

private slots:
    void initTestCase() {
        auto bus = QDBusConnection::sessionBus();
        QVERIFY2(bus.isConnected(), "run inside dbus-run-session");
    }

    void withoutPackageKitNothingIsInstalled() {
        PackageKitInstaller installer(QDBusConnection::sessionBus(), false);
        const auto outcome = awaitTask(installer.installFile(QStringLiteral("/tmp/x.deb")));
        QVERIFY(outcome.errorAs<SystemTaskError>().has_value());
    }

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
        if (!bus.objectRegisteredAt(QStringLiteral("/org/freedesktop/PackageKit"))) {
            QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/PackageKit"), &packageKit_,
                                       QDBusConnection::ExportAllSlots));
            QVERIFY(bus.registerService(service));
        }
        packageKit_.nextExitCode = exitCode;
        PackageKitInstaller installer(bus, false);
        const auto outcome = awaitTask(installer.installFile(QStringLiteral("/var/cache/orbel-update-1.3.0.deb")));
        QVERIFY(!outcome.hung);
        FakeTransaction* transaction = packageKit_.transactions.constLast();
        QCOMPARE(transaction->files, QStringList{QStringLiteral("/var/cache/orbel-update-1.3.0.deb")});
        QCOMPARE(transaction->flags, quint64(0));
        if (error.isEmpty()) {
            QVERIFY(outcome.succeeded());
        } else {
            const auto thrown = outcome.errorAs<SystemTaskError>();
            QVERIFY(thrown.has_value());
            QVERIFY2(thrown->message().contains(error), qPrintable(thrown->message()));
        }
    }
};

ORBEL_TEST_MAIN(TestPackageKitInstaller)
#include "tst_packagekitinstaller.moc"
