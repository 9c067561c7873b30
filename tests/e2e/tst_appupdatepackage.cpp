// The application's update, end to end on loopback with the Debian package this build made: the
// package, repacked with a higher version, is signed with a test key (the trusted key comes from
// the system-wide settings file) and listed in a signed feed on a loopback HTTPS server; the
// updater finds it, downloads and verifies it, and PackageKit (a fake on a private system bus)
// gets InstallFiles with exactly those bytes. A package whose bytes changed after signing is
// refused, deleted, and nothing is handed over.
#include "AppUpdater.h"
#include "Ed25519Signature.h"
#include "PackageKitInstaller.h"

#include "FakePackageKit.h"
#include "LoopbackFeedServer.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QVersionNumber>

#include <optional>

namespace {

// The name a PackageKit client calls on the system bus. The fake has to own it before an update is
// installed.
const QString packageKitService = QStringLiteral("org.freedesktop.PackageKit");

// An unreadable file gives empty bytes, just as an empty file does, so callers check the content
// or size of what they get.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program's output, or nothing when it fails.
std::optional<QString> run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is also false when the program could not be started, so a missing tool ends
    // here like a timeout or a non-zero exit.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << program << arguments << "failed:" << process.readAllStandardError();
        return std::nullopt;
    }
    // Success without output is an empty string inside the optional, which still counts as true;
    // that is how QVERIFY(run(...)) accepts a dpkg-deb that prints nothing.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

// initTestCase makes nextVersion_ and package_ once; each test then calls publish to set what the
// server offers, and checkAndInstall to run a fresh updater against it. The fake PackageKit is
// shared and its transactions add up. The first test expects exactly one in total, so no test that
// installs may be declared before it.
class TestAppUpdatePackage : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    LoopbackFeedServer server_;
    FakePackageKit packageKit_{QDBusConnection::systemBus()};
    // One key signs both the feed and the package, and its public half is the one the updater is
    // told to trust.
    Ed25519Signature::KeyPair key_ = Ed25519Signature::generate();
    QString nextVersion_;
    QByteArray package_; // the built package, repacked with nextVersion_

    // The feed announcing `announced` (its size and digest), with a package signature over `signedBytes`.
    void publish(const QByteArray& announced, const QByteArray& signedBytes, const QByteArray& served) {
        // The size and digest come from `announced` and the signature from `signedBytes`, so a
        // test can make the two disagree while the feed itself stays correctly signed.
        const QByteArray feed =
            QJsonDocument(
                QJsonObject{
                    {"version", nextVersion_},
                    {"notes", "A newer companion."},
                    {"packageURL", server_.url(QStringLiteral("/yorv-client.deb"))},
                    {"size", double(announced.size())},
                    {"sha256", QString::fromLatin1(
                                   QCryptographicHash::hash(announced, QCryptographicHash::Sha256).toHex())},
                    {"packageSignature",
                     QString::fromLatin1(Ed25519Signature::sign(key_.privateKey, signedBytes).toBase64())},
                })
                .toJson(QJsonDocument::Compact);
        // The signature covers these exact compact bytes, so `feed` is served as it was signed,
        // not serialised again. The assignment replaces whatever an earlier test published.
        server_.files = {
            {QStringLiteral("/feed.json"), feed},
            {QStringLiteral("/feed.json.sig"), Ed25519Signature::sign(key_.privateKey, feed).toBase64()},
            {QStringLiteral("/yorv-client.deb"), served}};
    }

    AppUpdater::Configuration configuration() const {
        // The trusted key is the system-wide setting, pointed at the test key.
        const QString systemSettings = folder_.filePath(QStringLiteral("etc/YorvClient.conf"));
        // The temporary QSettings writes the file when it is destroyed at the end of this
        // statement, so the key is on disk before trustedPublicKey reads it below.
        QSettings(systemSettings, QSettings::IniFormat)
            .setValue(QStringLiteral("appUpdatePublicKey"), QString::fromLatin1(key_.publicKey.toBase64()));
        AppUpdater::Configuration config;
        config.feedURL = QUrl(server_.url(QStringLiteral("/feed.json")));
        config.publicKey = AppUpdater::Configuration::trustedPublicKey(systemSettings);
        config.currentVersion = QStringLiteral(ORBEL_VERSION);
        config.downloadFolder = folder_.filePath(QStringLiteral("updates"));
        config.extraAuthorities = {server_.certificate};
        return config;
    }

    // Repeats the updater's own file naming. The refusal test only checks that this path is
    // absent, which a wrong name would satisfy too; the comparison with the path handed to
    // PackageKit is what keeps it right.
    QString downloadedPath() const {
        return configuration().downloadFolder + QStringLiteral("/orbel-update-") + nextVersion_ +
               QStringLiteral(".deb");
    }

    // Checks, finds the next version, installs it, and ends in `state` with `message`.
    void checkAndInstall(AppUpdater::State state, const QString& message) {
        AppUpdater updater(configuration(),
                           std::make_shared<PackageKitInstaller>(QDBusConnection::systemBus(), false));
        updater.checkForUpdates();
        QTRY_VERIFY_WITH_TIMEOUT(!updater.isBusy(), 30000);
        // Refusals have to pass this point as well: the check reads only a validly signed feed,
        // and the changed package is met in installUpdate.
        QVERIFY2(updater.state() == AppUpdater::updateAvailable, qPrintable(updater.errorMessage()));
        QCOMPARE(updater.availableUpdate()->version, nextVersion_);
        updater.installUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(!updater.isBusy(), 60000);
        QCOMPARE(updater.state(), state);
        QVERIFY2(message.isEmpty() ? updater.errorMessage().isEmpty()
                                   : updater.errorMessage().contains(message),
                 qPrintable(updater.errorMessage()));
    }

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(QStringLiteral(ORBEL_PACKAGE_PATH)),
                 "the package_build test makes the package");
        QVERIFY(server_.listen(folder_.path()));
        auto bus = QDBusConnection::systemBus();
        QVERIFY2(bus.isConnected(), "run inside with-system-bus.sh");
        // The object is registered before the name is claimed, so whoever sees the name finds the
        // object behind it.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/PackageKit"), &packageKit_,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(packageKitService));

        // The built package with the next version in its control file.
        const QVersionNumber current = QVersionNumber::fromString(QStringLiteral(ORBEL_VERSION));
        // Raises the third number, so 1.4.2 becomes 1.4.3; a missing part counts as 0, so 1.4
        // becomes 1.4.1.
        nextVersion_ =
            QVersionNumber(current.majorVersion(), current.minorVersion(), current.microVersion() + 1)
                .toString();
        const QString tree = folder_.filePath(QStringLiteral("tree"));
        QVERIFY(run(QStringLiteral("dpkg-deb"),
                    {QStringLiteral("-R"), QStringLiteral(ORBEL_PACKAGE_PATH), tree}));
        const QString control = tree + QStringLiteral("/DEBIAN/control");
        QByteArray controlText = readAll(control);
        // replace would silently change nothing if the line were absent. The newlines on both
        // sides make it match the whole line: 1.4.2 does not match within 1.4.20.
        QVERIFY(controlText.contains("\nVersion: " ORBEL_VERSION "\n"));
        controlText.replace("\nVersion: " ORBEL_VERSION "\n", "\nVersion: " + nextVersion_.toUtf8() + "\n");
        QFile controlFile(control);
        QVERIFY(controlFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        controlFile.write(controlText);
        // Closing flushes the text before dpkg-deb, a separate process, reads the file.
        controlFile.close();
        const QString repacked = folder_.filePath(QStringLiteral("next.deb"));
        // The tree belongs to the user running the test; --root-owner-group records root as the
        // owner in the package all the same.
        QVERIFY(
            run(QStringLiteral("dpkg-deb"), {QStringLiteral("--root-owner-group"), QStringLiteral("-Zgzip"),
                                             QStringLiteral("-z1"), QStringLiteral("-b"), tree, repacked}));
        package_ = readAll(repacked);
        // Catches an empty read, and guarantees the middle byte that the refusal test changes.
        QVERIFY(package_.size() > 1024 * 1024);
    }

    void theBuiltPackageWithAHigherVersionIsHandedToPackageKit() {
        publish(package_, package_, package_);
        checkAndInstall(AppUpdater::installed, {});
        // A failed check inside checkAndInstall returns from that helper only. Without this test
        // the code below would go on, and could take the last of an empty list.
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(packageKit_.transactions.size(), 1);
        const FakeTransaction* transaction = packageKit_.transactions.constLast();
        QCOMPARE(transaction->files.size(), 1);
        const QString handed = transaction->files.constFirst();
        QCOMPARE(handed, downloadedPath());
        QVERIFY(readAll(handed) == package_);
        QCOMPARE(run(QStringLiteral("dpkg-deb"),
                     {QStringLiteral("-f"), handed, QStringLiteral("Package"), QStringLiteral("Version")})
                     .value_or(QString()),
                 QStringLiteral("Package: yorv-client\nVersion: ") + nextVersion_);
    }

    void aPackageChangedAfterSigningIsRefused_data() {
        QTest::addColumn<bool>("digestOfChangedBytes");
        QTest::addColumn<QString>("message");
        // The served bytes do not match the listed digest, so the checksum fails.
        QTest::newRow("feed lists the signed bytes' digest") << false << "checksum";
        // Size and digest both fit the served bytes, so only the signature, made over the original
        // package, can reveal the change.
        QTest::newRow("feed lists the changed bytes' digest") << true << "signature";
    }
    void aPackageChangedAfterSigningIsRefused() {
        QFETCH(bool, digestOfChangedBytes);
        QFETCH(QString, message);
        QByteArray changed = package_;
        // Flips the lowest bit of the middle byte, for example 0x41 to 0x40. The length stays the
        // same, so the listed size is right in both rows.
        changed[changed.size() / 2] = char(changed.at(changed.size() / 2) ^ 0x01);
        publish(digestOfChangedBytes ? changed : package_, package_, changed);
        // Transactions of earlier tests are still listed, so the count is compared with this one,
        // not with zero.
        const qsizetype before = packageKit_.transactions.size();
        checkAndInstall(AppUpdater::failed, message);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(packageKit_.transactions.size(), before);
        QVERIFY(!QFile::exists(downloadedPath()));
    }
};

ORBEL_TEST_MAIN(TestAppUpdatePackage)
#include "tst_appupdatepackage.moc"
