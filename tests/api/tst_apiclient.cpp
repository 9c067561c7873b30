#include "APIClient.h"
#include "AwaitTask.h"
#include "DebugManager.h"
#include "GenericAPIError.h"
#include "GenericRequests.h"
#include "NetworkingError.h"
#include "OrbelAddress.h"
#include "SimulatedOrbel.h"
#include "TestEnvironment.h"
#include "UserSettingsManager.h"
#include "YorvAPIError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslConfiguration>

#include <functional>

namespace {
using Operation = std::function<QCoro::Task<void>(APIClient&)>;

// Every operation, called with fixed arguments, its result dropped.
const QMap<QString, Operation>& operations() {
    static const QMap<QString, Operation> table{
        {"getSession", [](APIClient& c) -> QCoro::Task<void> { co_await c.getSession(); }},
        {"getOrbelInfo", [](APIClient& c) -> QCoro::Task<void> { co_await c.getOrbelInfo(); }},
        {"getFeatures", [](APIClient& c) -> QCoro::Task<void> { co_await c.getFeatures(); }},
        {"getCloudStatus", [](APIClient& c) -> QCoro::Task<void> { co_await c.getCloudStatus(); }},
        {"createSession", [](APIClient& c) -> QCoro::Task<void> { co_await c.createSession("u-1", "pw-1"); }},
        {"requestUserToken",
         [](APIClient& c) -> QCoro::Task<void> { co_await c.requestUserToken("me@example.org"); }},
        {"createUser",
         [](APIClient& c) -> QCoro::Task<void> {
             co_await c.createUser("tid", "123456", "Linux", "Box", "Mine");
         }},
        {"deleteSpecificUser",
         [](APIClient& c) -> QCoro::Task<void> { co_await c.deleteSpecificUser("abc"); }},
        {"getAllUsers", [](APIClient& c) -> QCoro::Task<void> { co_await c.getAllUsers(); }},
        {"manualReset", [](APIClient& c) -> QCoro::Task<void> { co_await c.manualReset("246810"); }},
        {"automaticReset", [](APIClient& c) -> QCoro::Task<void> { co_await c.automaticReset(); }},
        {"performReboot", [](APIClient& c) -> QCoro::Task<void> { co_await c.performReboot(); }},
        {"requestLogUpload", [](APIClient& c) -> QCoro::Task<void> { co_await c.requestLogUpload(); }},
        {"getConnection", [](APIClient& c) -> QCoro::Task<void> { co_await c.getConnection(); }},
        {"addSavedNetwork",
         [](APIClient& c) -> QCoro::Task<void> { co_await c.addSavedNetwork("Cafe", std::nullopt, true); }},
        {"addSavedNetwork password",
         [](APIClient& c) -> QCoro::Task<void> { co_await c.addSavedNetwork("Cafe", QString(""), false); }},
        {"getAllSavedNetworks", [](APIClient& c) -> QCoro::Task<void> { co_await c.getAllSavedNetworks(); }},
        {"initiateConnection", [](APIClient& c) -> QCoro::Task<void> { co_await c.initiateConnection(1); }},
        {"deleteSavedNetwork", [](APIClient& c) -> QCoro::Task<void> { co_await c.deleteSavedNetwork(12); }},
        {"endConnection", [](APIClient& c) -> QCoro::Task<void> { co_await c.endConnection(); }},
        {"initiateScan", [](APIClient& c) -> QCoro::Task<void> { co_await c.initiateScan(); }},
        {"getPolicies", [](APIClient& c) -> QCoro::Task<void> { co_await c.getPolicies(); }},
        {"getAlerts", [](APIClient& c) -> QCoro::Task<void> { co_await c.getAlerts(); }},
    };
    return table;
}

QString logText() {
    QFile file(DebugManager::shared().file());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class TestAPIClient : public QObject {
    Q_OBJECT

private:
    SimulatedOrbel orbel;
    APIClient client;

    void useOrbel() {
        auto& settings = UserSettingsManager::shared();
        settings.setDeviceInterface(std::nullopt);
        settings.setOrbelDefaultAddress(orbel.address());
        settings.setOrbelCertificateFingerprints({orbel.fingerprint()});
    }

private slots:
    void initTestCase() {
        ORBEL_START_SIMULATED_ORBEL(orbel);
        useOrbel();
    }

    void init() {
        orbel.clearNext();
        orbel.setState({{"authRequired", false}});
    }

    void addresses() {
        auto& settings = UserSettingsManager::shared();
        settings.setOrbelDefaultAddress(QStringLiteral("192.168.61.1"));
        QCOMPARE(apiBaseURL(), QStringLiteral("https://192.168.61.1/api/v1"));
        QCOMPARE(socketURL(), QStringLiteral("https://192.168.61.1/ws"));
        settings.setDeviceInterface(
            NetworkInterface{QStringLiteral("USB"), QStringLiteral("10.9.8.1"), {}, true});
        QCOMPARE(apiBaseURL(), QStringLiteral("https://10.9.8.1/api/v1"));
        QCOMPARE(socketURL(), QStringLiteral("https://10.9.8.1/ws"));
        settings.setDeviceInterface(NetworkInterface{QStringLiteral("USB"), std::nullopt, {}, true});
        QCOMPARE(apiBaseURL(), QStringLiteral("https://192.168.61.1/api/v1"));
        // An address that would bring its own path or user name forms no request at all.
        settings.setDeviceInterface(
            NetworkInterface{QStringLiteral("USB"), QStringLiteral("evil@10.0.0.1/x?"), {}, true});
        orbel.clearRequests();
        const auto outcome = awaitTask(client.getPolicies());
        QCOMPARE(outcome.errorAs<NetworkingError>().value().kind(), NetworkingError::Kind::unknown);
        useOrbel();
        QVERIFY(orbel.requests().isEmpty());
    }

    // What each operation sends: method, path and JSON body (none: no body, "Content-Length: 0").
    void requests_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("hasBody");
        const QJsonObject none;
        const auto row = [](const char* name, const char* operation, const char* method, const char* path,
                            const QJsonObject& body, bool hasBody) {
            QTest::newRow(name) << QString::fromUtf8(operation) << method << QString::fromUtf8(path) << body
                                << hasBody;
        };
        row("getSession", "getSession", "GET", "/api/v1/session/", none, false);
        row("getOrbelInfo", "getOrbelInfo", "GET", "/api/v1/orbel/", none, false);
        row("getFeatures", "getFeatures", "GET", "/api/v1/features/", none, false);
        row("getCloudStatus", "getCloudStatus", "GET", "/api/v1/cloud/", none, false);
        row("createSession", "createSession", "POST", "/api/v1/session/",
            object(R"({"id":"u-1","password":"pw-1"})"), true);
        row("requestUserToken", "requestUserToken", "POST", "/api/v1/tokenrequests/user",
            object(R"({"email":"me@example.org"})"), true);
        row("createUser", "createUser", "POST", "/api/v1/users/",
            object(R"({"token_id":"tid","token":"123456","custom":"Mine","machine_name":"Box",)"
                   R"("operating_system":"Linux"})"),
            true);
        row("deleteSpecificUser", "deleteSpecificUser", "DELETE", "/api/v1/users/abc/", none, false);
        row("getAllUsers", "getAllUsers", "GET", "/api/v1/users/", none, false);
        row("manualReset", "manualReset", "POST", "/api/v1/purge/manual", object(R"({"token":"246810"})"),
            true);
        row("automaticReset", "automaticReset", "POST", "/api/v1/purge/automatic", QJsonObject(), true);
        row("performReboot", "performReboot", "POST", "/api/v1/reboot/", none, false);
        row("requestLogUpload", "requestLogUpload", "PUT", "/api/v1/support/logs/requests", none, false);
        row("getConnection", "getConnection", "GET", "/api/v1/connection/", none, false);
        row("addSavedNetwork without password", "addSavedNetwork", "PUT", "/api/v1/networks/",
            object(R"({"ssid":"Cafe","priority":0,"hidden":true})"), true);
        row("addSavedNetwork with empty password", "addSavedNetwork password", "PUT", "/api/v1/networks/",
            object(R"({"ssid":"Cafe","priority":0,"hidden":false,"password":""})"), true);
        row("getAllSavedNetworks", "getAllSavedNetworks", "GET", "/api/v1/networks/", none, false);
        row("initiateConnection", "initiateConnection", "PUT", "/api/v1/connection/",
            object(R"({"network_id":1})"), true);
        row("deleteSavedNetwork", "deleteSavedNetwork", "DELETE", "/api/v1/networks/12/", none, false);
        row("endConnection", "endConnection", "DELETE", "/api/v1/connection/", none, false);
        row("initiateScan", "initiateScan", "POST", "/api/v1/scan/", none, false);
        row("getPolicies", "getPolicies", "GET", "/api/v1/policies/", none, false);
        row("getAlerts", "getAlerts", "GET", "/api/v1/alerts/", none, false);
    }
    void requests() {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(bool, hasBody);
        orbel.next({{"status", 204}}); // the reply does not matter here
        awaitTask(operations().value(operation)(client));
        const QJsonObject seen = orbel.lastRequest();
        QCOMPARE(seen.value("method").toString(), method);
        QCOMPARE(seen.value("path").toString(), path);
        const QString sentBody = seen.value("body").toString();
        QCOMPARE(sentBody.isEmpty(), !hasBody);
        const QJsonDocument sentJson = QJsonDocument::fromJson(sentBody.toUtf8());
        QCOMPARE(sentJson.object(), body);
        QCOMPARE(seen.value("headers").toObject().value("content-type").toString(),
                 hasBody ? QStringLiteral("application/json; charset=utf-8;") : QString());
        QVERIFY(!seen.value("headers").toObject().contains("authorization"));
    }

    void pathSegmentsAreEncoded() {
        awaitTask(client.deleteSpecificUser(QStringLiteral("a/b c?#%..")));
        QCOMPARE(orbel.lastRequest().value("path").toString(),
                 QStringLiteral("/api/v1/users/a%2Fb%20c%3F%23%25../"));
    }

    // A failed status becomes the operation's error-table row, or the generic error.
    void failedStatuses_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("rawBody");
        QTest::addColumn<QString>("expectedId"); // empty: the generic error
        QTest::addColumn<QString>("expectedCode");
        QTest::addColumn<bool>("critical");
        QTest::newRow("sign-in 422") << "createSession" << 422 << ""
                                     << "createSessionUnprocessableEntity"
                                     << "A-SES2003" << false;
        QTest::newRow("sign-in 418") << "createSession" << 418 << ""
                                     << ""
                                     << "Sign In" << true;
        QTest::newRow("connection 409") << "getConnection" << 409 << ""
                                        << "getConnectionDisconnected"
                                        << "A-CON1001" << false;
        QTest::newRow("leave 409") << "endConnection" << 409 << ""
                                   << "endConnectionAlreadyDisconnected"
                                   << "A-CON3001" << false;
        QTest::newRow("join 400") << "initiateConnection" << 400 << ""
                                  << "initiateConnectionIncorrectPassword"
                                  << "A-CON2007" << false;
        QTest::newRow("scan 503") << "initiateScan" << 503 << ""
                                  << "initiateScanServiceUnavailable"
                                  << "A-SCN1006" << false;
        QTest::newRow("session 503") << "getSession" << 503 << ""
                                     << "getSessionServiceUnavailable"
                                     << "A-SES1004" << true;
        QTest::newRow("203 is no success") << "getPolicies" << 203 << R"({"internet_access_permitted":true})"
                                           << ""
                                           << "Get Policy Information" << true;
        QTest::newRow("200 undecodable") << "getSession" << 200 << R"({"id":"x"})"
                                         << ""
                                         << "Retrieve Current User" << true;
        QTest::newRow("204 without body") << "getOrbelInfo" << 204 << ""
                                          << ""
                                          << "Get Orbel Info" << true;
        QTest::newRow("version beyond 64 bits")
            << "getOrbelInfo" << 200
            << R"({"hardware_version":"B","mac_addresses":{"microsegment":"m"},"model":"X","serial":"S",)"
               R"("software_version":"99999999999999999999.1"})"
            << ""
            << "Get Orbel Info" << true;
        QTest::newRow("reboot 404") << "performReboot" << 404 << ""
                                    << ""
                                    << "Perform Reboot" << true;
    }
    void failedStatuses() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QString, rawBody);
        QFETCH(QString, expectedId);
        QFETCH(QString, expectedCode);
        QFETCH(bool, critical);
        QJsonObject answer{{"status", status}};
        if (!rawBody.isEmpty()) {
            answer.insert("rawBody", rawBody);
        }
        orbel.next(answer);
        const auto outcome = awaitTask(operations().value(operation)(client));
        QVERIFY(!outcome.succeeded());
        if (expectedId.isEmpty()) {
            const auto error = outcome.errorAs<GenericAPIError>();
            QVERIFY(error);
            QCOMPARE(
                error->localizedErrorMessage(),
                QStringLiteral("Requested action '%1' has failed (%2)").arg(expectedCode).arg(status * 2967));
            QVERIFY(error->isCritical());
        } else {
            const auto error = outcome.errorAs<YorvAPIError>();
            QVERIFY(error);
            QCOMPARE(error->id, expectedId);
            QCOMPARE(error->errorCode, expectedCode);
            QCOMPARE(error->isCritical(), critical);
        }
    }

    // A 401 is thrown as `unauthorized`; only the session check's, which is the ordinary answer
    // before signing in, is not logged as a failed request.
    void unauthorizedPassesThrough() {
        orbel.setState({{"authRequired", true}});
        QCOMPARE(awaitTask(client.getAllUsers()).errorAs<NetworkingError>(), NetworkingError::unauthorized());
        QCOMPARE(awaitTask(client.getSession()).errorAs<NetworkingError>(), NetworkingError::unauthorized());
        QCOMPARE(awaitTask(client.getFeatures()).errorAs<NetworkingError>(), std::nullopt); // open route
        const QString log = logText();
        QVERIFY(log.contains(QStringLiteral("Failed request GET ") + orbel.origin() +
                             QStringLiteral("/api/v1/users/: NetworkingError.unauthorized")));
        QVERIFY(log.contains(orbel.origin() + QStringLiteral("/api/v1/session/: not signed in (401)")));
        QVERIFY(!log.contains(QStringLiteral("Failed request GET ") + orbel.origin() +
                              QStringLiteral("/api/v1/session/")));
    }

    // Sign-in by e-mailed code, the session cookie, the users list and removal, end to end.
    void signInFlow() {
        orbel.setState({{"authRequired", true}});
        const auto tokenID = awaitTask(client.requestUserToken(QStringLiteral("me@example.org")));
        QVERIFY(tokenID.succeeded());
        const QJsonObject code = orbel.lastCode();
        QCOMPARE(code.value("token_id").toString(), *tokenID.value);
        QCOMPARE(
            awaitTask(client.createUser(*tokenID.value, QStringLiteral("000000x"), QStringLiteral("Linux"),
                                        QStringLiteral("Box"), QStringLiteral("Mine")))
                .errorAs<YorvAPIError>()
                ->id,
            QStringLiteral("createUserTokenIncorrect"));
        const auto activation = awaitTask(client.createUser(*tokenID.value, code.value("code").toString(),
                                                            QStringLiteral("Linux 6.1"),
                                                            QStringLiteral("Box"), QStringLiteral("Mine")));
        QVERIFY(activation.succeeded());
        const APIActivation credentials = *activation.value;
        QVERIFY(!credentials.password.isEmpty());

        QCOMPARE(awaitTask(client.getSession()).errorAs<NetworkingError>(), NetworkingError::unauthorized());
        QVERIFY(awaitTask(client.createSession(credentials.id, credentials.password)).succeeded());
        const auto session = awaitTask(client.getSession());
        QVERIFY(session.succeeded());
        QCOMPARE(session.value->id, credentials.id);
        QCOMPARE(session.value->computerName, QStringLiteral("Box"));
        QCOMPARE(session.value->nickname, QStringLiteral("Mine"));
        QCOMPARE(session.value->operatingSystem, QStringLiteral("Linux 6.1"));
        QVERIFY(session.value->dateCreated.isValid());

        const auto users = awaitTask(client.getAllUsers());
        QVERIFY(users.succeeded());
        QCOMPARE(users.value->size(), 2);
        QCOMPARE(users.value->at(0).id, QStringLiteral("user-1"));
        QCOMPARE(users.value->at(0).dateCreated,
                 QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 123), Qt::UTC));
        QVERIFY(awaitTask(client.deleteSpecificUser(QStringLiteral("user-1"))).succeeded());
        QCOMPARE(awaitTask(client.getAllUsers()).value->size(), 1);

        // No secret of the sign-in reached the log.
        const QString log = logText();
        QVERIFY(!log.contains(credentials.password));
        QVERIFY(!log.contains(code.value("code").toString()));
        QVERIFY(log.contains(QStringLiteral("APIActivation")));
    }

    void sessionUserWithoutLastSignIn() {
        orbel.next({{"status", 200},
                    {"body", object(R"({"id":"u","machine_name":"m","custom":"c","operating_system":"o",)"
                                    R"("created":"2024-03-05T10:20:30Z","last_login":null})")}});
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const auto user = awaitTask(client.getSession());
        QVERIFY(user.succeeded());
        QVERIFY(user.value->dateLastLoggedIn >= before.addMSecs(-1));
        QVERIFY(user.value->dateLastLoggedIn <= QDateTime::currentDateTimeUtc());
        QCOMPARE(user.value->dateCreated, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC));
    }

    void orbelInfo() {
        QJsonObject info = orbel.state().value("info").toObject();
        const auto endpoint = awaitTask(client.getOrbelInfo());
        QVERIFY(endpoint.succeeded());
        QCOMPARE(endpoint.value->orbelType, OrbelType::endpoint);
        QCOMPARE(endpoint.value->serialNumber, QStringLiteral("ORB-0001"));
        QCOMPARE(endpoint.value->hardwareVersion, QStringLiteral("B1"));
        QCOMPARE(endpoint.value->macAddresses.ethernet, QStringLiteral("02:00:00:00:00:01"));
        QCOMPARE(endpoint.value->macAddresses.microsegment, QStringLiteral("02:00:00:00:00:03"));
        QCOMPARE(endpoint.value->softwareVersion.major, 3);
        info.insert("model", "endpoint");
        info.insert("mac_addresses", object(R"({"microsegment":"m"})"));
        orbel.next({{"status", 200}, {"body", info}});
        const auto gateway = awaitTask(client.getOrbelInfo());
        QCOMPARE(gateway.value->orbelType, OrbelType::gateway);
        QCOMPARE(gateway.value->macAddresses.wifi, std::nullopt);
    }

    void featuresFallBackToDefaults() {
        orbel.setState(
            {{"features", object(R"({"wan":{"ethernet":false,"wifi":true},"microsegment":{"usb":true}})")}});
        QCOMPARE(*awaitTask(client.getFeatures()).value, (OrbelFeatures{true, false, true}));
        orbel.next({{"status", 404}});
        QCOMPARE(*awaitTask(client.getFeatures()).value, OrbelFeatures::defaults());
        orbel.next(
            {{"status", 200}, {"rawBody", R"({"wan":{"ethernet":1,"wifi":0},"microsegment":{"usb":true}})"}});
        QCOMPARE(*awaitTask(client.getFeatures()).value, OrbelFeatures::defaults());
        APIClientTimeouts timeouts;
        timeouts.standard = 0.3;
        APIClient shortClient(timeouts);
        orbel.next({{"hang", true}});
        QCOMPARE(awaitTask(shortClient.getFeatures()).errorAs<NetworkingError>(),
                 NetworkingError::timedOut());
    }

    void cloudStatus() {
        orbel.setState({{"cloud", object(R"({"connected":false,"status":"x"})")}});
        QCOMPARE(awaitTask(client.getCloudStatus()).value->connected, false);
    }

    void resets_data() {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("hasTimeout");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("no time-out") << object(R"({"reboot_required":true})") << false << qint64(-1);
        QTest::newRow("fraction") << object(R"({"reboot_required":true,"timeout":12.9})") << true
                                  << qint64(12);
        QTest::newRow("whole") << object(R"({"reboot_required":false,"rebooting":true,"timeout":60})") << true
                               << qint64(60);
    }
    void resets() {
        QFETCH(QJsonObject, reply);
        QFETCH(bool, hasTimeout);
        QFETCH(qint64, seconds);
        orbel.setState({{"purge", reply}});
        QCOMPARE(*awaitTask(client.manualReset(QStringLiteral("rc7m2x9q4w8e1t6y3u5i0p2a"))).value,
                 (ResetTimeout{hasTimeout, seconds}));
        QCOMPARE(*awaitTask(client.automaticReset()).value, (ResetTimeout{hasTimeout, seconds}));
    }

    void resetTimeOutBeyond64BitsIsRefused() {
        // Refused like any reply that does not decode: the generic error of the action, status 200.
        orbel.setState({{"purge", object(R"({"reboot_required":false,"timeout":1e300})")}});
        const auto outcome = awaitTask(client.manualReset(QStringLiteral("rc7m2x9q4w8e1t6y3u5i0p2a")));
        QVERIFY(!outcome.value);
        const auto error = outcome.errorAs<GenericAPIError>();
        QVERIFY(error);
        QVERIFY(error->localizedErrorMessage().endsWith(QStringLiteral("(593400)")));
    }

    void wrongResetCode() {
        const auto outcome = awaitTask(client.manualReset(QStringLiteral("111111")));
        QCOMPARE(outcome.errorAs<YorvAPIError>()->id, QStringLiteral("manualResetIncorrectToken"));
        QVERIFY(!logText().contains(QStringLiteral("111111")));
    }

    void logUpload() {
        QCOMPARE(*awaitTask(client.requestLogUpload()).value,
                 std::optional<QString>(QStringLiteral("upload-1")));
        orbel.setState({{"logUploadId", QJsonValue::Null}});
        QCOMPARE(*awaitTask(client.requestLogUpload()).value, std::nullopt);
        QVERIFY(awaitTask(client.performReboot()).succeeded());
    }

    void connectionAndNetworks() {
        const auto connection = awaitTask(client.getConnection());
        QVERIFY(connection.succeeded());
        QVERIFY(connection.value->wifi);
        QCOMPARE(connection.value->haverelState, HaverelState::connected);
        QCOMPARE(connection.value->publicIp, QStringLiteral("203.0.113.20"));
        QVERIFY(connection.value->forwarding);

        orbel.next({{"status", 200}, {"body", object(R"({"network_id":7,"priority":3,"ssid":"Cafe"})")}});
        const auto added =
            awaitTask(client.addSavedNetwork(QStringLiteral("Other"), QStringLiteral("pw"), false));
        QCOMPARE(added.value->ssid, QStringLiteral("Cafe"));
        QCOMPARE(added.value->id, 7);
        QCOMPARE(added.value->accessPoints, std::nullopt);
        QCOMPARE(added.value->connectedAccessPoint, std::nullopt);

        QVERIFY(awaitTask(client.addSavedNetwork(QStringLiteral("Bar"), std::nullopt, true)).succeeded());
        const auto saved = awaitTask(client.getAllSavedNetworks());
        QCOMPARE(saved.value->size(), 2);
        QCOMPARE(saved.value->at(0).ssid, QStringLiteral("Home"));
        QCOMPARE(saved.value->at(1).ssid, QStringLiteral("Bar"));
        const qint64 barID = *saved.value->at(1).id;

        const auto joined = awaitTask(client.initiateConnection(barID));
        QCOMPARE(joined.value->wifi->network.ssid, QStringLiteral("Bar"));
        QVERIFY(awaitTask(client.endConnection()).succeeded());
        QCOMPARE(awaitTask(client.getConnection()).errorAs<YorvAPIError>()->id,
                 QStringLiteral("getConnectionDisconnected"));
        QVERIFY(awaitTask(client.deleteSavedNetwork(barID)).succeeded());
        QCOMPARE(awaitTask(client.getAllSavedNetworks()).value->size(), 1);
        QVERIFY(!logText().contains(QStringLiteral("wifi-secret-77")));
    }

    void scanGradesAccessPoints() {
        orbel.setState({{"scanResults", QJsonDocument::fromJson(R"([
            {"signal_strength":66,"ssid":"a","security_mode":"WPA2"},
            {"signal_strength":65,"ssid":"b","security_mode":"NONE"},
            {"signal_strength":50,"ssid":"","security_mode":"None"},
            {"signal_strength":49,"ssid":"b","security_mode":""},
            {"signal_strength":30,"ssid":"c","security_mode":"open"},
            {"signal_strength":29,"ssid":"d","security_mode":"none"},
            {"signal_strength":-40,"ssid":"e","security_mode":"WEP"}])")
                                            .array()}});
        const auto scan = awaitTask(client.initiateScan());
        QVERIFY(scan.succeeded());
        const QList<AccessPoint>& points = *scan.value;
        QCOMPARE(points.size(), 7);
        const QStringList names{"Excellent", "Good", "Good", "Poor", "Poor", "Terrible", "Terrible"};
        const QList<bool> secured{true, false, false, true, true, false, true};
        for (int i = 0; i < points.size(); ++i) {
            QCOMPARE(points.at(i).signalStrength.name, names.at(i));
            QCOMPARE(points.at(i).hasSecurity, secured.at(i));
        }
        QCOMPARE(points.at(6).signalStrength.signal, -40);
        QCOMPARE(points.at(2).ssid, QString());
    }

    void policiesAndAlerts() {
        orbel.setState({{"policies", object(R"({"internet_access_permitted":false})")}});
        QCOMPARE(*awaitTask(client.getPolicies()).value, false);
        orbel.setState({{"alerts", QJsonDocument::fromJson(R"([
            {"code":17,"message":"m","timestamp":"2024-03-05T10:20:30.123456Z",
             "data":{"ip_address":"198.51.100.7","country_code":"NL"}},
            {"code":999,"message":"m","timestamp":"t"},
            {"code":27,"message":"m","timestamp":"t"}])")
                                       .array()}});
        const auto alerts = awaitTask(client.getAlerts());
        QCOMPARE(alerts.value->size(), 2);
        QCOMPARE(alerts.value->at(0).kind(), DeviceAlert::Kind::countryIPBlocked);
        QCOMPARE(alerts.value->at(0).countryIPBlocked()->ipAddress, QStringLiteral("198.51.100.7"));
        QCOMPARE(alerts.value->at(1).kind(), DeviceAlert::Kind::rebooting);
        orbel.setState({{"alerts", QJsonArray()}});
        QVERIFY(awaitTask(client.getAlerts()).value->isEmpty());
    }

    // The Orbel acts on a request and the connection drops before its reply: a request whose
    // repetition changes the Orbel is sent once and fails with the lost connection; a read is sent
    // again and succeeds.
    void droppedConnectionAfterTheOrbelActed_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("sent");
        QTest::newRow("POST with a body") << "requestUserToken"
                                          << "POST" << 1;
        QTest::newRow("POST without a body") << "performReboot"
                                             << "POST" << 1;
        QTest::newRow("PUT") << "addSavedNetwork"
                             << "PUT" << 1;
        QTest::newRow("DELETE") << "deleteSpecificUser"
                                << "DELETE" << 1;
        QTest::newRow("GET is sent again") << "getAlerts"
                                           << "GET" << 2;
    }
    void droppedConnectionAfterTheOrbelActed() {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(int, sent);
        QVERIFY(awaitTask(client.getAlerts()).succeeded()); // a kept-alive connection, as in use
        orbel.clearRequests();
        orbel.next({{"actThenDrop", true}, {"times", sent == 1 ? 10 : 1}});
        const auto outcome = awaitTask(operations().value(operation)(client));
        orbel.clearNext();

        const QJsonArray requests = orbel.requests();
        QCOMPARE(requests.size(), sent);
        QCOMPARE(requests.first().toObject().value("method").toString(), method);
        if (sent == 1) {
            QCOMPARE(outcome.errorAs<NetworkingError>(), NetworkingError::unreachable());
        } else {
            QVERIFY(outcome.succeeded());
        }
    }

    // The discovery probe: an Orbel answers with its version header, or 503.
    // Each operation's time-out, as sent with its request.
    void timeOuts_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("seconds");
        for (const char* standard :
             {"getSession", "getFeatures", "createSession", "requestUserToken", "createUser",
              "deleteSpecificUser", "getAllUsers", "performReboot", "getConnection", "addSavedNetwork",
              "getAllSavedNetworks", "deleteSavedNetwork", "endConnection", "initiateScan", "getPolicies",
              "getAlerts"}) {
            QTest::newRow(standard) << QString::fromLatin1(standard) << 30.0;
        }
        QTest::newRow("getOrbelInfo") << "getOrbelInfo" << 2.0;
        QTest::newRow("getCloudStatus") << "getCloudStatus" << 5.0;
        QTest::newRow("probe") << "probe" << 7.0;
        QTest::newRow("manualReset") << "manualReset" << 40.0;
        QTest::newRow("automaticReset") << "automaticReset" << 40.0;
        QTest::newRow("initiateConnection") << "initiateConnection" << 65.0;
        QTest::newRow("requestLogUpload") << "requestLogUpload" << 300.0;
        QTest::newRow("whois") << "whois" << 30.0;
    }
    void timeOuts() {
        QFETCH(QString, operation);
        QFETCH(double, seconds);
        QList<double> sent;
        GenericRequestsDetail::setSendObserver(
            [&sent](const URLRequest& request) { sent.append(request.timeoutInterval); });
        orbel.next({{"status", 204}});
        UserSettingsManager::shared().setGeolocationServiceURL(orbel.origin());
        if (operation == u"probe") {
            awaitTask(client.isOrbelReachable(orbel.address()));
        } else if (operation == u"whois") {
            awaitTask(client.whois(QStringLiteral("10.0.0.1")));
        } else {
            awaitTask(operations().value(operation)(client));
        }
        GenericRequestsDetail::setSendObserver({});
        QCOMPARE(sent, QList<double>{seconds});
    }

    void probe_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 unauthorized, -2 timed out
        QTest::newRow("200 with header") << QJsonObject{{"status", 200}} << 1;
        QTest::newRow("404 with header") << QJsonObject{{"status", 404}} << 1;
        QTest::newRow("503 without header") << QJsonObject{{"status", 503}, {"omitVersionHeader", true}} << 1;
        QTest::newRow("200 without header") << QJsonObject{{"status", 200}, {"omitVersionHeader", true}} << 0;
        QTest::newRow("401") << QJsonObject{{"status", 401}, {"omitVersionHeader", true}} << -1;
        QTest::newRow("no answer") << QJsonObject{{"hang", true}} << -2;
    }
    void probe() {
        QFETCH(QJsonObject, answer);
        QFETCH(int, expected);
        // A short bound only where the Orbel does not answer: an answer may take seconds on a
        // loaded machine.
        APIClientTimeouts timeouts;
        timeouts.probe = expected == -2 ? 0.3 : 60;
        APIClient probing(timeouts);
        orbel.next(answer);
        const auto outcome = awaitTask(probing.isOrbelReachable(orbel.address()));
        const QJsonObject seen = orbel.lastRequest();
        QCOMPARE(seen.value("method").toString(), QStringLiteral("HEAD"));
        QCOMPARE(seen.value("path").toString(), QStringLiteral("/api/v1/orbel/"));
        if (expected >= 0) {
            QVERIFY(outcome.succeeded());
            QCOMPARE(*outcome.value, expected == 1);
        } else {
            QCOMPARE(outcome.errorAs<NetworkingError>(),
                     expected == -1 ? NetworkingError::unauthorized() : NetworkingError::timedOut());
        }
    }

    void probeOfAnAddressThatFormsNoURL() {
        orbel.clearRequests();
        const auto outcome = awaitTask(client.isOrbelReachable(QStringLiteral("10.0.0.1/evil?")));
        QCOMPARE(outcome.value, std::optional<bool>(false));
        QVERIFY(orbel.requests().isEmpty());
    }
};

ORBEL_TEST_MAIN(TestAPIClient)
#include "tst_apiclient.moc"
