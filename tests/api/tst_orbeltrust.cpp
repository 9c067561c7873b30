/*
 * Tests how the Orbel's certificate is checked against stored SHA-256 pins, from the bare decision
 * up to REST requests, reachability probes and WebSockets over real TLS connections. The pins live
 * in the shared user settings, so tests that depend on them set them first instead of relying on
 * what an earlier test left. Connection tests start simulated servers with their own certificates
 * and then check the outcome, the stored pins and often what reached the server. The last test
 * makes the settings folder unusable, so it has to stay at the end.
 */
#include "APIClient.h"
#include "AwaitTask.h"
#include "CertificateMismatchError.h"
#include "DebugManager.h"
#include "GenericRequests.h"
#include "NetworkingError.h"
#include "OrbelTrust.h"
#include "SimulatedOrbel.h"
#include "TestEnvironment.h"
#include "UserSettingsManager.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {
// A TLS WebSocket server on loopback that presents the simulated Orbel's certificate.
class SecureEchoServer {
public:
    // The simulated Orbel must have been started before, as its certificate, key file and host are
    // read here. It may be stopped afterwards.
    explicit SecureEchoServer(const SimulatedOrbel& orbel)
        : server_(QStringLiteral("orbel"), QWebSocketServer::SecureMode) {
        QFile keyFile(orbel.certificateFolder() + QStringLiteral("/key.pem"));
        keyFile.open(QIODevice::ReadOnly);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(orbel.certificate());
        // The key must belong to the certificate set above and be read with the matching
        // algorithm; an EC key parsed as another type gives a null key and no handshake could
        // succeed.
        configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        // The server asks for no client certificate; only the client's check of the server is
        // under test.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(configuration);
        // No port is given, so the system picks a free one, which url() reads back from the
        // server.
        server_.listen(QHostAddress(orbel.host()));
    }
    QUrl url() const {
        return QUrl(QStringLiteral("wss://%1:%2/ws")
                        .arg(server_.serverAddress().toString())
                        .arg(server_.serverPort()));
    }

private:
    QWebSocketServer server_;
};
} // namespace

class TestOrbelTrust : public QObject {
    Q_OBJECT

private slots:
    void decide_data() {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QStringList>("pinned");
        QTest::addColumn<int>("expected");
        // The enum values travel as int, so the test data needs no metatype for Decision.
        const auto trusted = int(OrbelTrust::Decision::trusted);
        const auto firstUse = int(OrbelTrust::Decision::trustOnFirstUse);
        const auto refused = int(OrbelTrust::Decision::refused);
        QTest::newRow("nothing pinned") << "ab01" << QStringList{} << firstUse;
        // Blank entries do not count as pins. If they did, a list holding only blanks would refuse
        // every Orbel instead of allowing first use.
        QTest::newRow("only empty pins") << "ab01" << QStringList{"", " "} << firstUse;
        QTest::newRow("pinned") << "ab01" << QStringList{"ff00", "ab01"} << trusted;
        // Pins are normalised before comparing: "AB:01" loses its colon and its upper case and
        // becomes "ab01".
        QTest::newRow("case and separators") << "ab01" << QStringList{"AB:01"} << trusted;
        QTest::newRow("other pinned") << "ab01" << QStringList{"ab02"} << refused;
        // The whole fingerprint must be equal; "ab0" is the start of "ab01" and is still refused.
        QTest::newRow("prefix is not a match") << "ab01" << QStringList{"ab0"} << refused;
        // An empty fingerprint means no certificate was presented. It is refused even with nothing
        // pinned, so first use can never pin an empty value.
        QTest::newRow("no certificate, nothing pinned") << "" << QStringList{} << refused;
        QTest::newRow("no certificate, pinned") << "" << QStringList{"ab01"} << refused;
    }
    void decide() {
        QFETCH(QString, fingerprint);
        QFETCH(QStringList, pinned);
        QFETCH(int, expected);
        QCOMPARE(int(OrbelTrust::decide(fingerprint, pinned)), expected);
    }

    void evaluatePinsOnFirstUseOnly() {
        auto& settings = UserSettingsManager::shared();
        settings.setOrbelCertificateFingerprints({});
        const QSslCertificate first = certificate();
        const QString fingerprint = OrbelTrust::fingerprint(first);
        // SHA-256 gives 32 bytes, written as 64 hex digits without separators.
        QCOMPARE(fingerprint.size(), 64);
        // The first call finds no pin, accepts and stores the fingerprint; the second call below
        // is accepted because it matches that pin.
        QVERIFY(OrbelTrust::evaluate(first));
        QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{fingerprint});
        QVERIFY(OrbelTrust::evaluate(first));
        QVERIFY(!OrbelTrust::evaluate(QSslCertificate()));
        // With a different pin stored, the certificate accepted a moment ago is refused, and the
        // refusal must leave the stored pin as it was.
        settings.setOrbelCertificateFingerprints({QString(64, u'0')});
        QVERIFY(!OrbelTrust::evaluate(first));
        QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{QString(64, u'0')});
    }

    // The REST client accepts the pinned Orbel only.
    void restRequestsFollowThePin_data() {
        QTest::addColumn<QString>("pins"); // "own", "other", "none"
        QTest::addColumn<bool>("accepted");
        QTest::newRow("pinned") << "own" << true;
        QTest::newRow("other pinned") << "other" << false;
        QTest::newRow("first use") << "none" << true;
    }
    void restRequestsFollowThePin() {
        QFETCH(QString, pins);
        QFETCH(bool, accepted);
        SimulatedOrbel orbel;
        ORBEL_START_SIMULATED_ORBEL(orbel);
        auto& settings = UserSettingsManager::shared();
        settings.setOrbelDefaultAddress(orbel.address());
        const QStringList other{QString(64, u'a')};
        settings.setOrbelCertificateFingerprints(pins == u"own"     ? QStringList{orbel.fingerprint()}
                                                 : pins == u"other" ? other
                                                                    : QStringList{});
        APIClient client;
        const auto outcome = awaitTask(client.getCloudStatus());
        QCOMPARE(outcome.succeeded(), accepted);
        if (accepted) {
            // In the first-use row this shows that the request itself stored the pin; in the
            // pinned row, that the pin is unchanged and not duplicated.
            QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{orbel.fingerprint()});
            QCOMPARE(orbel.requests().size(), 1);
        } else {
            // The distinct error names both certificates; the pin stays.
            const auto mismatch = outcome.errorAs<CertificateMismatchError>();
            QVERIFY(mismatch);
            QCOMPARE(mismatch->presentedFingerprint(), orbel.fingerprint());
            QCOMPARE(mismatch->pinnedFingerprints(), other);
            QVERIFY(mismatch->localizedErrorMessage().contains(orbel.fingerprint()));
            QVERIFY(mismatch->localizedErrorMessage().contains(other.first()));
            QCOMPARE(settings.orbelCertificateFingerprints(), other);
            // The refusal comes during the TLS handshake, before the HTTP request is sent, so the
            // server has recorded nothing.
            QVERIFY(orbel.requests().isEmpty());
        }
    }

    // A probe may meet any router: it reads the answer whatever the certificate, pins nothing and
    // sends no cookie. The first Orbel request after it pins the Orbel.
    void probePinsNothing() {
        SimulatedOrbel router;
        ORBEL_START_SIMULATED_ORBEL(router);
        SimulatedOrbel orbel;
        ORBEL_START_SIMULATED_ORBEL(orbel);
        auto& settings = UserSettingsManager::shared();
        settings.setOrbelCertificateFingerprints({});
        // The cookie is planted for the Orbel's own origin, so its absence from the probe's
        // headers shows that the probe left it out.
        sharedNetworkAccessManager().cookieJar()->setCookiesFromUrl(
            {QNetworkCookie("orbel_session", "secret-session")}, QUrl(orbel.origin()));
        // Applies to the next answer only: the first probe of the router sees no version header,
        // while the later one gets a normal answer.
        router.next({{"omitVersionHeader", true}});
        APIClient client;

        // An optional holding false means the router answered but is no Orbel; a failed probe
        // would have no value, and the comparison would tell the two apart.
        QCOMPARE(awaitTask(client.isOrbelReachable(router.address())).value, std::optional(false));
        QCOMPARE(awaitTask(client.isOrbelReachable(orbel.address())).value, std::optional(true));
        QVERIFY(settings.orbelCertificateFingerprints().isEmpty());
        QVERIFY(!orbel.lastRequest().value("headers").toObject().contains("cookie"));

        settings.setOrbelDefaultAddress(orbel.address());
        // The probe has just talked to this same host. This request must still go through its own
        // certificate check, since a connection taken over from the probe would leave nothing
        // pinned.
        QVERIFY(awaitTask(client.getCloudStatus()).succeeded());
        QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{orbel.fingerprint()});
        // With the Orbel pinned, a probe of another certificate still reads its answer.
        router.clearRequests();
        QCOMPARE(awaitTask(client.isOrbelReachable(router.address())).value, std::optional(true));
        QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{orbel.fingerprint()});
    }

    void replacingThePin() {
        auto& settings = UserSettingsManager::shared();
        settings.setOrbelCertificateFingerprints({QString(64, u'a')});
        QVERIFY(!OrbelTrust::replacePin(QStringLiteral("not a fingerprint")));
        // One digit short of 64 is refused, and like the malformed text above it leaves the old
        // pin in place.
        QVERIFY(!OrbelTrust::replacePin(QString(63, u'b')));
        QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{QString(64, u'a')});
        // Upper-case digits are accepted and stored in lower case, the form in which fingerprints
        // are compared.
        QVERIFY(OrbelTrust::replacePin(QString(64, u'B')));
        QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{QString(64, u'b')});
    }

    // A certificate that the system's authorities vouch for still needs the pin.
    void vouchedCertificateStillNeedsThePin() {
        SimulatedOrbel orbel;
        ORBEL_START_SIMULATED_ORBEL(orbel);
        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        QSslConfiguration vouching = original;
        // With the certificate among the authorities, the handshake need not report any TLS error.
        // A pin check hooked only to such errors would never run, and the wrong pin would go
        // unnoticed.
        vouching.addCaCertificate(orbel.certificate());
        QSslConfiguration::setDefaultConfiguration(vouching);
        auto& settings = UserSettingsManager::shared();
        settings.setOrbelDefaultAddress(orbel.address());
        settings.setOrbelCertificateFingerprints({QString(64, u'b')});
        APIClient client;
        const auto outcome = awaitTask(client.getCloudStatus());
        // Restored before the checks, because a failing QVERIFY returns at once and would leave
        // the changed configuration to the tests that follow.
        QSslConfiguration::setDefaultConfiguration(original);
        QVERIFY(outcome.errorAs<CertificateMismatchError>());
        QVERIFY(orbel.requests().isEmpty());
    }

    void webSocketFollowsThePin_data() {
        QTest::addColumn<bool>("pinned");
        QTest::newRow("pinned") << true;
        QTest::newRow("other pinned") << false;
    }
    void webSocketFollowsThePin() {
        QFETCH(bool, pinned);
        SimulatedOrbel orbel;
        ORBEL_START_SIMULATED_ORBEL(orbel);
        orbel.stop(); // only its certificate and address are needed
        SecureEchoServer server(orbel);
        UserSettingsManager::shared().setOrbelCertificateFingerprints(
            {pinned ? orbel.fingerprint() : QString(64, u'c')});
        QWebSocket socket;
        // The trust check must be attached before open(), as it has to be in place when the
        // handshake presents the certificate.
        OrbelTrust::apply(&socket);
        QSignalSpy connected(&socket, &QWebSocket::connected);
        // A connection that fails before it is established still ends in disconnected, so this spy
        // also catches a refused handshake.
        QSignalSpy failed(&socket, &QWebSocket::disconnected);
        socket.open(server.url());
        // Waits for either result, so a refusal ends the wait early instead of running into the
        // ten-second limit.
        QTRY_VERIFY_WITH_TIMEOUT(!connected.isEmpty() || !failed.isEmpty(), 10000);
        QCOMPARE(connected.size(), pinned ? 1 : 0);
        // The refusal is the cause the failure reports (the socket's own error names a TLS error).
        QCOMPARE(OrbelTrust::refusalOf(&socket),
                 pinned ? QString()
                        : QStringLiteral("the Orbel's certificate was refused: SHA-256 %1 is not pinned")
                              .arg(orbel.fingerprint()));
    }

    // Last: the settings stay unwritable for the rest of the process. A pin that cannot be
    // stored is reported and holds for this run; it is not a new first use at every request.
    void unstorablePinIsReportedAndHeldForTheRun() {
        auto& settings = UserSettingsManager::shared();
        // The pins are cleared while the settings can still be written, so that the evaluation
        // below is a true first use.
        QVERIFY(settings.setOrbelCertificateFingerprints({}));
        const QString folder = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/Yorv");
        QVERIFY(QDir(folder).removeRecursively());
        // A plain file in the folder's place keeps it from being created again, even for a user
        // such as root whom permission bits would not stop.
        QFile blocker(folder); // a file where the settings folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const QSslCertificate first = certificate();
        // The certificate is accepted although its pin can't be written; the two checks after this
        // show that the pin is held in memory and the failure logged.
        QVERIFY(OrbelTrust::evaluate(first));
        QCOMPARE(OrbelTrust::pinnedFingerprints(), QStringList{OrbelTrust::fingerprint(first)});
        QVERIFY(logText().contains(QStringLiteral("Could not store the pin of the Orbel's certificate")));
        // This is what the held pin is for: were it lost, the list would be empty again and this
        // second certificate would be accepted as another first use.
        QVERIFY(!OrbelTrust::evaluate(otherCertificate()));
    }

private:
    static QString logText() {
        QFile file(DebugManager::shared().file());
        // An unreadable log gives an empty string, so the search for the message fails instead of
        // passing by accident.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A fixed self-signed certificate (EC P-256, CN=orbel.test).
    static QSslCertificate certificate() {
        const QByteArray pem = "-----BEGIN CERTIFICATE-----\n"
                               "MIIBgjCCASegAwIBAgIUIKESUfuj77HHJwRbwYDzscZy7kYwCgYIKoZIzj0EAwIw\n"
                               "FTETMBEGA1UEAwwKb3JiZWwudGVzdDAgFw0yNjEyMTQwNjU3MDVaGA8yMTI2MTEy\n"
                               "MDA2NTcwNVowFTETMBEGA1UEAwwKb3JiZWwudGVzdDBZMBMGByqGSM49AgEGCCqG\n"
                               "SM49AwEHA0IABCIs70JO4vtGW+kBLroFu6fodf1hHBRlGhl1b/Adr+Pb7pTr6YY9\n"
                               "Tm3z71dhxx4kCETXf9jxoTAeMoKIrvJNSc2jUzBRMB0GA1UdDgQWBBRe/3jw6X4o\n"
                               "//gTVf82HyKgc0vzkzAfBgNVHSMEGDAWgBRe/3jw6X4o//gTVf82HyKgc0vzkzAP\n"
                               "BgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0kAMEYCIQD6n+mjVjV3AseA7GZI\n"
                               "0bzpZsi1O4h7IwjoJ0OMp0XCvgIhAM+6RUSl3Pfna8E2BelNqk+I/lmG6Z66ecd3\n"
                               "ra1djHBc\n"
                               "-----END CERTIFICATE-----\n";
        // If the PEM text could not be parsed, the list would be empty and first() invalid. The
        // null certificate returned instead is refused by evaluate(), so the tests fail plainly.
        const auto certificates = QSslCertificate::fromData(pem, QSsl::Pem);
        return certificates.isEmpty() ? QSslCertificate() : certificates.first();
    }
    // Another fixed self-signed certificate (EC P-256, CN=other.test).
    static QSslCertificate otherCertificate() {
        const QByteArray pem = "-----BEGIN CERTIFICATE-----\n"
                               "MIIBgjCCASegAwIBAgIUXcYZ2B8KUb7VtCVD7dj/KfAmsNQwCgYIKoZIzj0EAwIw\n"
                               "FTETMBEGA1UEAwwKb3RoZXIudGVzdDAgFw0yNjEyMTQxMTE3MTZaGA8yMTI2MTEy\n"
                               "MDExMTcxNlowFTETMBEGA1UEAwwKb3RoZXIudGVzdDBZMBMGByqGSM49AgEGCCqG\n"
                               "SM49AwEHA0IABPKQPHfoQxNds09H1wgQWvlziKXl8eYJlJkxT6JCrZtm+Lg12dLe\n"
                               "AxJYo/0WQKfmMbZzlYfavfDsyOFgtXs3MKujUzBRMB0GA1UdDgQWBBRWmBF5Tc63\n"
                               "R/A4UedUnnpKBtat2TAfBgNVHSMEGDAWgBRWmBF5Tc63R/A4UedUnnpKBtat2TAP\n"
                               "BgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0kAMEYCIQCeUx4ZrkAKpFQ9mvEY\n"
                               "NBZE37Qugpwep7ykruxbCmuuUAIhAMkldHEhkMoQVqY+QuwlrAhaZu2FLDvDnrNb\n"
                               "4vpgGZJ2\n"
                               "-----END CERTIFICATE-----\n";
        // This certificate must differ from certificate(), since the last test needs a fingerprint
        // that doesn't match the held pin.
        const auto certificates = QSslCertificate::fromData(pem, QSsl::Pem);
        return certificates.isEmpty() ? QSslCertificate() : certificates.first();
    }
};

ORBEL_TEST_MAIN(TestOrbelTrust)
#include "tst_orbeltrust.moc"
