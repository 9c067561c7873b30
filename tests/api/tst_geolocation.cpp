/*
 * Runs the client's IP lookup against a simulated Orbel and a second simulated server that plays
 * the lookup service. The slots share one client, the process-wide settings and Qt's default TLS
 * configuration, and Qt Test runs them in declaration order. That order matters: refusal of the
 * service's certificate is tested first, then the lookup test adds that certificate to the default
 * authorities and leaves it there, which the failure tests after it depend on.
 */
#include "APIClient.h"
#include "AwaitTask.h"
#include "GenericAPIError.h"
#include "GenericRequests.h"
#include "NetworkingError.h"
#include "SimulatedOrbel.h"
#include "TestEnvironment.h"
#include "UserSettingsManager.h"
#include "YorvAPIError.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSslConfiguration>

// The geolocation lookup goes to an outside service: checked against the system's certificate
// authorities (never the Orbel's pin), without the Orbel's cookies, and only for IP addresses.
class TestGeolocation : public QObject {
    Q_OBJECT

private:
    SimulatedOrbel orbel;
    SimulatedOrbel service; // on the Orbel's own host, so that the Orbel's cookie would match it
    APIClient client;

private slots:
    void initTestCase() {
        // The Orbel has to start first, since the service takes its host from it.
        ORBEL_START_SIMULATED_ORBEL(orbel);
        SimulatedOrbel::Options options;
        options.host = orbel.host();
        ORBEL_START_SIMULATED_ORBEL(service, options);
        auto& settings = UserSettingsManager::shared();
        settings.setOrbelDefaultAddress(orbel.address());
        // With both certificates pinned, a refusal of the service can't be blamed on a missing
        // pin.
        settings.setOrbelCertificateFingerprints({orbel.fingerprint(), service.fingerprint()});
        settings.setGeolocationServiceURL(service.origin() + u'/');
    }

    // Runs before every test function and data row, so an empty request list speaks for the
    // current row alone.
    void init() { service.clearRequests(); }

    void refusesWhatIsNoIPAddress_data() {
        QTest::addColumn<QString>("ip");
        QTest::newRow("empty") << QString();
        QTest::newRow("host name") << QStringLiteral("example.com");
        QTest::newRow("path") << QStringLiteral("203.0.113.7/../../x");
        QTest::newRow("query") << QStringLiteral("203.0.113.7?x=1");
        // A trailing blank is refused rather than trimmed away.
        QTest::newRow("blank") << QStringLiteral("203.0.113.7 ");
    }
    void refusesWhatIsNoIPAddress() {
        QFETCH(QString, ip);
        const auto outcome = awaitTask(client.whois(ip));
        QCOMPARE(outcome.errorAs<NetworkingError>().value().kind(), NetworkingError::Kind::unknown);
        // The refusal happens before anything is sent, so none of these strings can shape a
        // request path.
        QVERIFY(service.requests().isEmpty());
    }

    void serviceWithoutATrustedCertificateIsRefused() {
        // Its certificate is even among the Orbel's pins: the pin does not count here.
        const auto outcome = awaitTask(client.whois(QStringLiteral("203.0.113.7")));
        const auto error = outcome.errorAs<NetworkingError>();
        QVERIFY(error);
        // Only the fixed start is compared; the text after it is left open.
        QVERIFY2(error->message().startsWith(QStringLiteral("An unknown error has occurred: ")),
                 qPrintable(error->message()));
        QVERIFY(service.requests().isEmpty());
    }

    void looksUpAtATrustedService() {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // The default configuration is process-wide and is not restored, so later lookups in this
        // run accept the service too.
        configuration.addCaCertificate(service.certificate());
        QSslConfiguration::setDefaultConfiguration(configuration);
        sharedNetworkAccessManager()
            .clearConnectionCache(); // connections keep the configuration they began with

        // Signing in and making one authenticated call fills the cookie jar. Without that, the
        // check for a missing cookie header below would prove nothing, because cookies match by
        // host and not by port.
        orbel.setState({{"authRequired", true}});
        QVERIFY(awaitTask(client.createSession(QStringLiteral("user-1"), QStringLiteral("secret-1")))
                    .succeeded());
        QVERIFY(awaitTask(client.getAllUsers()).succeeded()); // the Orbel's session cookie is set

        const auto record = awaitTask(client.whois(QStringLiteral("203.0.113.7")));
        QVERIFY(record.succeeded());
        QCOMPARE(record.value->ip, QStringLiteral("203.0.113.7"));
        QCOMPARE(record.value->countryCode, QStringLiteral("NL"));
        const QJsonObject seen = service.lastRequest();
        QCOMPARE(seen.value("method").toString(), QStringLiteral("GET"));
        // The address and "/json/" are appended to the configured URL, which already ends in a
        // slash.
        QCOMPARE(seen.value("path").toString(), QStringLiteral("/203.0.113.7/json/"));
        const QJsonObject headers = seen.value("headers").toObject();
        QCOMPARE(headers.value("accept").toString(), QStringLiteral("application/json"));
        QCOMPARE(headers.value("content-length").toString(), QStringLiteral("0"));
        QVERIFY(!headers.contains("cookie"));

        // The colons of an IPv6 address must reach the path unescaped.
        QCOMPARE(awaitTask(client.whois(QStringLiteral("2001:db8::7"))).value->ip,
                 QStringLiteral("2001:db8::7"));
        QCOMPARE(service.lastRequest().value("path").toString(), QStringLiteral("/2001:db8::7/json/"));
    }

    void failuresUseTheAlertsAction_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("500") << QJsonObject{{"status", 500}} << "getAlertsInternalServerError";
        // The number in the message is the HTTP status times 2967, here 429 * 2967 = 1272843.
        QTest::newRow("429")
            << QJsonObject{{"status", 429}}
            << QStringLiteral("Requested action 'Get Alerts' has failed (%1)").arg(429 * 2967);
        // A 200 answer still counts as a failure when its body has error set to true. The number
        // again comes from the status, 200 * 2967 = 593400, and the reason does not appear in the
        // message.
        QTest::newRow("error object")
            << QJsonObject{{"status", 200}, {"body", QJsonObject{{"error", true}, {"reason", "RateLimited"}}}}
            << QStringLiteral("Requested action 'Get Alerts' has failed (%1)").arg(200 * 2967);
    }
    void failuresUseTheAlertsAction() {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, expected);
        service.next(answer);
        const auto outcome = awaitTask(client.whois(QStringLiteral("198.51.100.1")));
        // Status 500 is expected as an error with an id, the other rows as a generic error known
        // by its message, so the expected column holds an id or a message depending on the row.
        if (const auto row = outcome.errorAs<YorvAPIError>()) {
            QCOMPARE(row->id, expected);
            QVERIFY(row->isCritical());
        } else {
            QCOMPARE(outcome.errorAs<GenericAPIError>().value().localizedErrorMessage(), expected);
        }
    }
};

ORBEL_TEST_MAIN(TestGeolocation)
#include "tst_geolocation.moc"
