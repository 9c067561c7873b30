// The application's update check and installation against a loopback HTTPS feed signed with a
// test key: a genuine update, and tampered, lower, unreachable and malformed ones, each refused
// with a message and nothing handed to the installer.
#include "AppUpdater.h"
#include "Ed25519Signature.h"
#include "IPackageInstaller.h"
#include "SystemTaskError.h"
#include "UpdateFeed.h"

#include "LoopbackFeedServer.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Stands in for the real installer. It reads the file during the call, so a test can compare the
// bytes even if the file is removed afterwards.
class RecordingInstaller : public IPackageInstaller {
public:
    QStringList installed;
    QByteArray content;
    QCoro::Task<> installFile(QString path) override {
        installed.append(path);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            content = file.readAll();
        }
        co_return;
    }
};

} // namespace

// One server, one key pair and one package serve all the tests. A test puts its own feed on the
// server with publish(), builds an updater from configuration(), and waits with settle() after
// starting work. The refusal tests vary a single thing at a time, so the expected message shows
// which check caught it.
class TestAppUpdater : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    LoopbackFeedServer server_;
    Ed25519Signature::KeyPair key_ = Ed25519Signature::generate();
    // The ar archive header that Debian packages begin with, then filler: 8 + 204800 = 204808
    // bytes.
    QByteArray package_ = QByteArray("!<arch>\n") + QByteArray(200 * 1024, 'p');

    // Describes the package truthfully unless told otherwise. A negative size means the real one,
    // and null signedBytes means that the package itself is signed. The checksum follows the
    // package argument in either case, so size and signature can be made wrong separately.
    QByteArray feed(const QString& version, const QByteArray& package, qint64 size = -1,
                    const QByteArray& signedBytes = {}) const {
        const QByteArray signature =
            Ed25519Signature::sign(key_.privateKey, signedBytes.isNull() ? package : signedBytes);
        return QJsonDocument(
                   QJsonObject{
                       {"version", version},
                       {"notes", "Faster <b>scans</b>."},
                       {"packageURL", server_.url(QStringLiteral("/orbel.deb"))},
                       {"size", double(size < 0 ? package.size() : size)},
                       {"sha256", QString::fromLatin1(
                                      QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex())},
                       {"packageSignature", QString::fromLatin1(signature.toBase64())},
                   })
            .toJson(QJsonDocument::Compact);
    }

    // Puts a feed, its signature and the package bytes on the server. The served bytes may differ
    // from those the feed describes.
    void publish(const QByteArray& feedBytes, const QByteArray& served, bool tamperFeed = false) {
        const QByteArray signature = Ed25519Signature::sign(key_.privateKey, feedBytes);
        QByteArray sent = feedBytes;
        if (tamperFeed) {
            // Done after signing, so the signature belongs to the unchanged feed. The replacement
            // has the same length and leaves valid JSON, which leaves the signature as the thing
            // that no longer fits.
            sent.replace("Faster", "Slower");
        }
        // The whole map is replaced, so nothing published by an earlier test remains.
        server_.files = {{QStringLiteral("/feed.json"), sent},
                         {QStringLiteral("/feed.json.sig"), signature.toBase64()},
                         {QStringLiteral("/orbel.deb"), served}};
    }

    // Call it after the server listens, since both the port in the address and the certificate
    // come from there.
    AppUpdater::Configuration configuration(const QString& feedPath = QStringLiteral("/feed.json")) const {
        AppUpdater::Configuration config;
        config.feedURL = QUrl(server_.url(feedPath));
        config.publicKey = key_.publicKey;
        config.currentVersion = QStringLiteral("1.2");
        config.downloadFolder = folder_.filePath(QStringLiteral("updates"));
        // The server's certificate is self-signed, so it has to be its own authority for the TLS
        // connection to succeed.
        config.extraAuthorities = {server_.certificate};
        return config;
    }

    // Waits by running the event loop. The server answers in this same thread, so a wait that
    // blocked would keep the reply from ever being sent.
    static void settle(AppUpdater& updater) { QTRY_VERIFY_WITH_TIMEOUT(!updater.isBusy(), 10000); }

private slots:
    void initTestCase() { QVERIFY(server_.listen(folder_.path())); }

    void versions_data() {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("newer");
        // A missing part counts as zero, so 1.2.0 and 1.2 are equal in both directions.
        QTest::newRow("1.2.0 vs 1.2") << "1.2.0"
                                      << "1.2" << false;
        QTest::newRow("1.2 vs 1.2.0") << "1.2"
                                      << "1.2.0" << false;
        QTest::newRow("1.2.1 vs 1.2") << "1.2.1"
                                      << "1.2" << true;
        // Parts compare as numbers: 10 is more than 9, although "1.10" sorts before "1.9" as text.
        QTest::newRow("1.10 vs 1.9") << "1.10"
                                     << "1.9" << true;
        QTest::newRow("lower") << "1.1.9"
                               << "1.2" << false;
        // A candidate with a part that is not a number does not count as newer, even where its
        // leading number is higher.
        QTest::newRow("not a version") << "2.0-beta"
                                       << "1.2" << false;
    }
    void versions() {
        QFETCH(QString, candidate);
        QFETCH(QString, current);
        QFETCH(bool, newer);
        QCOMPARE(isNewerVersion(candidate, current), newer);
    }

    void genuineUpdateIsFoundVerifiedAndHandedOn() {
        publish(feed(QStringLiteral("1.3.0"), package_), package_);
        auto installer = std::make_shared<RecordingInstaller>();
        AppUpdater updater(configuration(), installer);
        updater.checkForUpdates();
        updater.checkForUpdates(); // ignored while the first runs
        settle(updater);
        QCOMPARE(updater.state(), AppUpdater::updateAvailable);
        QCOMPARE(updater.availableUpdate()->version, QStringLiteral("1.3.0"));
        // The notes arrive with their markup unchanged.
        QCOMPARE(updater.availableUpdate()->notes, QStringLiteral("Faster <b>scans</b>."));
        updater.installUpdate();
        settle(updater);
        QCOMPARE(updater.state(), AppUpdater::installed);
        QCOMPARE(installer->installed.size(), 1);
        QVERIFY(installer->content == package_);
        // The download folder must not be readable by other users, so masking its permissions with
        // ReadOther has to leave nothing.
        QCOMPARE(QFileInfo(configuration().downloadFolder).permissions() & QFileDevice::ReadOther,
                 QFileDevice::Permissions());
    }

    // The states travel as int because the columns are declared that way, and the test casts the
    // updater's state to match.
    void refusedChecks_data() {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("tampered feed") << 0 << int(AppUpdater::failed) << "signature";
        QTest::newRow("lower version") << 1 << int(AppUpdater::upToDate) << "";
        QTest::newRow("same version written shorter") << 2 << int(AppUpdater::upToDate) << "";
        QTest::newRow("signed, not JSON") << 3 << int(AppUpdater::failed) << "not valid";
        QTest::newRow("unreachable") << 4 << int(AppUpdater::failed) << "could not be reached";
        QTest::newRow("signed by another key") << 5 << int(AppUpdater::failed) << "signature";
    }
    void refusedChecks() {
        QFETCH(int, scenario);
        QFETCH(int, state);
        QFETCH(QString, message);
        AppUpdater::Configuration config = configuration();
        switch (scenario) {
        case 0:
            publish(feed(QStringLiteral("1.3.0"), package_), package_, true);
            break;
        case 1:
            publish(feed(QStringLiteral("1.1.9"), package_), package_);
            break;
        case 2:
            // The feed offers 1.3 while 1.3.0 is running, which is the same version once the
            // missing part is read as zero.
            config.currentVersion = QStringLiteral("1.3.0");
            publish(feed(QStringLiteral("1.3"), package_), package_);
            break;
        case 3:
            // publish() signs these bytes too, so the signature check passes and the refusal comes
            // from reading the JSON.
            publish("version 9", package_);
            break;
        case 4:
            // Port 1 on the loopback address normally has no listener, so the connection is
            // refused without leaving the machine.
            config.feedURL = QUrl(QStringLiteral("https://127.0.0.1:1/feed.json"));
            break;
        case 5:
            publish(feed(QStringLiteral("1.3.0"), package_), package_);
            // The feed is properly signed with key_, but the updater is given the public half of
            // another, newly made pair.
            config.publicKey = Ed25519Signature::generate().publicKey;
            break;
        }
        auto installer = std::make_shared<RecordingInstaller>();
        AppUpdater updater(config, installer);
        updater.checkForUpdates();
        settle(updater);
        QCOMPARE(int(updater.state()), state);
        QVERIFY2(updater.errorMessage().contains(message), qPrintable(updater.errorMessage()));
        QVERIFY(!updater.availableUpdate());
        // With no update on offer, a request to install must not reach the installer.
        updater.installUpdate();
        QVERIFY(installer->installed.isEmpty());
    }

    // In these rows the feed itself is genuine, so the check finds the update and the refusal
    // comes during installation.
    void refusedPackages_data() {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<QString>("message");
        QTest::newRow("tampered package") << 0 << "checksum";
        QTest::newRow("shorter than announced") << 1 << "size";
        QTest::newRow("longer than announced") << 2 << "larger";
        QTest::newRow("package signature of other bytes") << 3 << "signature";
    }
    void refusedPackages() {
        QFETCH(int, scenario);
        QFETCH(QString, message);
        QByteArray tampered = package_;
        // Byte 100 lies in the filler behind the 8-byte header. The length stays the same, so the
        // size check cannot notice the change.
        tampered[100] = 'X';
        switch (scenario) {
        case 0:
            publish(feed(QStringLiteral("1.3.0"), package_), tampered);
            break;
        case 1:
            // The feed announces 204818 bytes and the server sends 204808, so the download ends
            // ten bytes short.
            publish(feed(QStringLiteral("1.3.0"), package_, package_.size() + 10), package_);
            break;
        case 2:
            // The feed announces 204798 bytes, ten fewer than arrive, and this has its own
            // message, different from that for a short download.
            publish(feed(QStringLiteral("1.3.0"), package_, package_.size() - 10), package_);
            break;
        case 3:
            // Size and checksum fit the served package, but the signature was made over the
            // altered bytes, so the signature check alone can refuse it.
            publish(feed(QStringLiteral("1.3.0"), package_, -1, tampered), package_);
            break;
        }
        auto installer = std::make_shared<RecordingInstaller>();
        AppUpdater updater(configuration(), installer);
        updater.checkForUpdates();
        settle(updater);
        // Makes sure that the failure below comes from the package and not from the feed.
        QCOMPARE(updater.state(), AppUpdater::updateAvailable);
        updater.installUpdate();
        settle(updater);
        QCOMPARE(updater.state(), AppUpdater::failed);
        QVERIFY2(updater.errorMessage().contains(message), qPrintable(updater.errorMessage()));
        QVERIFY(installer->installed.isEmpty());
        // A refused download must not stay on disk. The tests share this folder, so files left by
        // an earlier one would fail here too.
        QVERIFY(QDir(configuration().downloadFolder).entryList(QDir::Files).isEmpty());
    }

    void publicKeyOverrideComesOnlyFromTheSystemFile() {
        const QString systemFile = folder_.filePath(QStringLiteral("system.conf"));
        // The file does not exist yet, so this gives the built-in key to compare with later.
        const QByteArray builtIn = AppUpdater::Configuration::trustedPublicKey(systemFile);
        // A raw Ed25519 public key is 32 bytes long.
        QCOMPARE(builtIn.size(), 32);
        // The temporary QSettings is destroyed at the end of the statement, which writes the file
        // before the next line reads it.
        QSettings(systemFile, QSettings::IniFormat)
            .setValue(QStringLiteral("appUpdatePublicKey"), QString::fromLatin1(key_.publicKey.toBase64()));
        QCOMPARE(AppUpdater::Configuration::trustedPublicKey(systemFile), key_.publicKey);
        // The user's own settings do not count.
        QSettings().setValue(QStringLiteral("appUpdatePublicKey"),
                             QString::fromLatin1(key_.publicKey.toBase64()));
        // No such file exists, so the user's setting stored just above is the one override around,
        // and the built-in key must still come back.
        QCOMPARE(AppUpdater::Configuration::trustedPublicKey(folder_.filePath(QStringLiteral("none.conf"))),
                 builtIn);
    }
};

ORBEL_TEST_MAIN(TestAppUpdater)
#include "tst_appupdater.moc"
