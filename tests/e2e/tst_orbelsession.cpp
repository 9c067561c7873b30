// End to end against the simulated Orbel and a real Secret Service: discovery through a NetworkManager
// mock, initialisation, the e-mailed sign-in code, account creation with the credentials
// kept in the keyring, the event channel's events reaching the device manager, and a restart of the
// real executable that signs in again from the kept credentials.
#include "AppProcess.h"
#include "AwaitTask.h"
#include "OrbelPeer.h"
#include "TestEnvironment.h"
#include "WiredServices.h"

#include "DeviceManager.h"
#include "KeychainManager.h"
#include "UserSettingsManager.h"

#include <QJsonArray>
#include <QJsonObject>

class TestOrbelSession : public QObject {
    Q_OBJECT

    OrbelPeer peer_;
    SimulatedOrbel& orbel_ = peer_.orbel;

private slots:
    void initTestCase() { ORBEL_START_PEER(peer_); }

    void firstRunCreatesAnAccountAndHearsTheEventChannel() {
        WiredServices services;
        DeviceManager& manager = *services.deviceManager;
        QTRY_COMPARE_WITH_TIMEOUT(manager.deviceState(), DeviceState(DeviceState::connectedNotAuthenticated),
                                  15000);
        QCOMPARE(services.states, (QStringList{"disconnected", "initializing", "connectedNotAuthenticated"}));
        QCOMPARE(UserSettingsManager::shared().deviceInterface()->routerIp, orbel_.address());
        QCOMPARE(manager.configuration()->info.serialNumber, QStringLiteral("ORB-0001"));

        const auto token = awaitTask(manager.requestSignInToken(QStringLiteral("ada@example.org")));
        QVERIFY(token.succeeded());
        const QJsonObject code = orbel_.lastCode();
        QCOMPARE(code.value("token_id").toString(), *token.value);
        const auto created = awaitTask(
            manager.createAccount(*token.value, code.value("code").toString(), QStringLiteral("Ada's laptop"),
                                  QStringLiteral("ada-x1"), QStringLiteral("Debian 12")));
        QVERIFY(created.succeeded());
        QCOMPARE(manager.deviceState(), DeviceState(DeviceState::connectedAuthenticated));
        QCOMPARE(manager.currentComputer()->nickname, QStringLiteral("Ada's laptop"));

        // The credentials are in the Secret Service, under the serial number only.
        KeychainManager store;
        const auto kept = awaitTask(store.retrieveCredential(QStringLiteral("ORB-0001")));
        QVERIFY(kept.succeeded());
        QCOMPARE(kept.value->user, manager.currentComputer()->id);
        QVERIFY(awaitTask(store.retrieveCredential(DeviceManager::unknownDeviceIdentifier)).error);

        // The event channel's events reach the device manager.
        QTRY_VERIFY_WITH_TIMEOUT(services.socketManager->socketConnected(), 15000);
        orbel_.control(
            "POST", "/control/socket/emit",
            QJsonObject{{"event", "alert"},
                        {"items", QJsonArray{QJsonObject{{"code", 30},
                                                         {"message", "Downloading"},
                                                         {"timestamp", "2024-03-05T10:20:30.123000Z"}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(manager.softwareUpdateState(), SoftwareUpdateState::downloading, 20000);
        orbel_.control(
            "POST", "/control/socket/emit",
            QJsonObject{{"event", "cloud_state"},
                        {"items", QJsonArray{QJsonObject{{"state", QJsonObject{{"connected", false}}}}}}});
        QTRY_VERIFY_WITH_TIMEOUT(!manager.configuration()->isCloudConnected, 20000);
    }

    // A new run of the executable (after the first run above) has no session cookie: it signs in with
    // the kept credentials.
    void restartSignsInFromTheKeptCredentials() {
        orbel_.clearRequests();
        QProcess app;
        startApp(app);
        QVERIFY(app.waitForStarted());
        QByteArray output;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (output += app.readAll()).contains("Device state: connectedAuthenticated") ||
                app.state() == QProcess::NotRunning,
            output.right(3000).constData(), 20000);
        QVERIFY2(output.contains("Device state: connectedAuthenticated"), output.right(3000).constData());
        app.terminate();
        app.waitForFinished(5000);

        QVERIFY(output.contains("Device state: initializing"));
        const QString password = orbelPassword();
        QVERIFY(!password.isEmpty());
        QVERIFY2(!output.contains(password.toUtf8()), "the password reached the log");
        bool signedIn = false;
        for (const QJsonValue& request : orbel_.requests()) {
            const QJsonObject r = request.toObject();
            signedIn = signedIn || (r.value("method") == "POST" && r.value("path") == "/api/v1/session/");
        }
        QVERIFY(signedIn);
    }

private:
    // The password the Orbel issued to this computer's device user.
    QString orbelPassword() {
        KeychainManager store;
        const auto kept = awaitTask(store.retrieveCredential(QStringLiteral("ORB-0001")));
        return kept.succeeded() ? kept.value->password : QString();
    }
};

ORBEL_TEST_MAIN(TestOrbelSession)
#include "tst_orbelsession.moc"
