// The device manager's actions on the Orbel (reset, erase, reboot, log upload) and its reactions
// to the event channel's alerts and cloud states.
#include "AwaitTask.h"
#include "TestEnvironment.h"
#include "tst_devicemanager_fixture.h"

#include "GenericAPIError.h"

class TestDeviceManagerActions : public QObject {
    Q_OBJECT

    // Settles on a signed-in session with stored credentials; returns the flag the fake session reads.
    static void signInAtStart(DeviceManagerFixture& f, bool& sessionOpen) {
        f.keychain->items.insert(QStringLiteral("SN-1"),
                                 Credential{QStringLiteral("u-1"), QStringLiteral("pw")});
        f.api->session = [&sessionOpen]() -> User {
            if (!sessionOpen) {
                throw NetworkingError::unauthorized();
            }
            return deviceUser(QStringLiteral("u-1"));
        };
        f.api->createSessionHandler = [&sessionOpen](const QString&, const QString&) { sessionOpen = true; };
        f.discover();
        QTRY_COMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
        f.updates.clear();
    }

    static QCoro::Task<> run(DeviceManager& manager, const QString& action) {
        if (action == "factoryReset") {
            return manager.factoryReset(QStringLiteral("4711"));
        }
        if (action == "eraseDevice") {
            return manager.eraseDevice();
        }
        return manager.rebootDevice();
    }

private slots:
    void successfulActions_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<ResetTimeout>("reply");
        QTest::addColumn<QString>("finalState");
        QTest::addColumn<QString>("request");
        QTest::newRow("reset with a time-out") << "factoryReset" << ResetTimeout{true, 90} << "rebooting"
                                               << "manualReset";
        QTest::newRow("reset with a time-out of 0") << "factoryReset" << ResetTimeout{true, 0} << "rebooting"
                                                    << "manualReset";
        QTest::newRow("reset without a time-out") << "factoryReset" << ResetTimeout{} << "rebootRequired"
                                                  << "manualReset";
        QTest::newRow("erase with a time-out") << "eraseDevice" << ResetTimeout{true, 30} << "rebooting"
                                               << "automaticReset";
        QTest::newRow("erase without a time-out") << "eraseDevice" << ResetTimeout{} << "rebootRequired"
                                                  << "automaticReset";
        QTest::newRow("reboot") << "rebootDevice" << ResetTimeout{} << "rebooting"
                                << "performReboot";
    }
    void successfulActions() {
        QFETCH(QString, action);
        QFETCH(ResetTimeout, reply);
        QFETCH(QString, finalState);
        QFETCH(QString, request);
        DeviceManagerFixture f;
        f.api->reset = [reply] { return reply; };
        QVERIFY(awaitTask(run(*f.manager, action)).succeeded());
        QCOMPARE(f.api->count(request), 1);
        QCOMPARE(f.states(), QStringList{finalState});
        if (action == "factoryReset") {
            QCOMPARE(f.api->arguments.at(f.api->calls.indexOf(request)), QStringList{"4711"});
        }
    }

    // A failure other than a refused session (401, tst_devicemanager_renewal) reaches the caller,
    // keeps the credentials and does not change the state to rebooting.
    void failedActions_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("error");
        for (const QString& action : {u"factoryReset"_qs, u"eraseDevice"_qs, u"rebootDevice"_qs}) {
            for (const QString& error : {u"timedOut"_qs, u"unreachable"_qs, u"errorStatus"_qs}) {
                QTest::addRow("%s %s", qPrintable(action), qPrintable(error)) << action << error;
            }
        }
    }
    void failedActions() {
        QFETCH(QString, action);
        QFETCH(QString, error);
        DeviceManagerFixture f;
        bool sessionOpen = false;
        signInAtStart(f, sessionOpen);
        auto fail = [error] {
            if (error == "timedOut") {
                throw NetworkingError::timedOut();
            }
            if (error == "unreachable") {
                throw NetworkingError::unreachable();
            }
            throw GenericAPIError(QStringLiteral("Requested action failed"));
        };
        f.api->reset = [fail]() -> ResetTimeout {
            fail();
            return {};
        };
        f.api->reboot = fail;

        const auto outcome = awaitTask(run(*f.manager, action));
        QVERIFY(!outcome.succeeded());
        QVERIFY(!f.keychain->items.isEmpty());
        QVERIFY(f.states().isEmpty());
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
    }

    void uploadDeviceLogs_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("upload id") << false;
        QTest::newRow("refused session is reported, not signed out") << true;
    }
    void uploadDeviceLogs() {
        QFETCH(bool, refused);
        DeviceManagerFixture f;
        bool sessionOpen = false;
        signInAtStart(f, sessionOpen);
        if (refused) {
            f.api->logUpload = []() -> std::optional<QString> { throw NetworkingError::unauthorized(); };
        }
        const auto outcome = awaitTask(f.manager->uploadDeviceLogs());
        if (refused) {
            QCOMPARE(outcome.errorAs<NetworkingError>()->kind(), NetworkingError::Kind::unauthorized);
            QVERIFY(!f.keychain->items.isEmpty());
        } else {
            QCOMPARE(*outcome.value, std::optional<QString>(QStringLiteral("up-1")));
        }
        QVERIFY(f.updates.isEmpty());
    }

    void alerts_data() {
        QTest::addColumn<int>("alert");
        QTest::addColumn<QStringList>("expected");
        using K = DeviceAlert::Kind;
        QTest::newRow("rebooting") << int(K::rebooting) << QStringList{"state:rebooting"};
        QTest::newRow("downloading") << int(K::softwareUpdateDownloading) << QStringList{"softwareUpdate"};
        QTest::newRow("installing") << int(K::softwareUpdateInstalling) << QStringList{"softwareUpdate"};
        QTest::newRow("update failed") << int(K::softwareUpdateFailed) << QStringList{"softwareUpdate"};
        QTest::newRow("cloud connected")
            << int(K::cloudConnected) << QStringList{"configuration", "configuration"};
        QTest::newRow("cloud disconnected")
            << int(K::cloudDisconnected) << QStringList{"configuration", "configuration"};
        QTest::newRow("Haverel failed") << int(K::haverelFailed) << QStringList{};
        QTest::newRow("logs uploaded") << int(K::logsUploaded) << QStringList{};
        QTest::newRow("network added") << int(K::networkAdded) << QStringList{};
    }
    void alerts() {
        QFETCH(int, alert);
        QFETCH(QStringList, expected);
        DeviceManagerFixture f;
        QVERIFY(f.discoverAndSettle());
        const auto kind = DeviceAlert::Kind(alert);
        f.socket->publish(SocketUpdate::alert(DeviceAlert(kind)));
        QCOMPARE(f.kinds(), expected);
        const std::map<DeviceAlert::Kind, SoftwareUpdateState> progress{
            {DeviceAlert::Kind::softwareUpdateDownloading, SoftwareUpdateState::downloading},
            {DeviceAlert::Kind::softwareUpdateInstalling, SoftwareUpdateState::installing},
            {DeviceAlert::Kind::softwareUpdateFailed, SoftwareUpdateState::failed}};
        if (progress.contains(kind)) {
            QCOMPARE(f.manager->softwareUpdateState(), progress.at(kind));
        }
        if (kind == DeviceAlert::Kind::cloudConnected || kind == DeviceAlert::Kind::cloudDisconnected) {
            QCOMPARE(f.manager->configuration()->isCloudConnected, kind == DeviceAlert::Kind::cloudConnected);
            QCOMPARE(f.updates[1].configuration(), f.manager->configuration());
        }
    }

    void rebootingAlertWhileDisconnected() {
        DeviceManagerFixture f;
        f.socket->publish(SocketUpdate::alert(DeviceAlert(DeviceAlert::Kind::rebooting)));
        QCOMPARE(f.kinds(), QStringList{"state:rebooting"});
        QCOMPARE(f.updates[0].oldState(), DeviceState(DeviceState::disconnected));
    }

    void cloudStateWithoutConfigurationChangesNothing() {
        DeviceManagerFixture f;
        f.socket->publish(SocketUpdate::cloudStatus(OrbelCloudStatus{true}));
        QCOMPARE(f.kinds(), (QStringList{"configuration:none", "configuration:none"}));
        QVERIFY(!f.manager->configuration());
    }

    void cloudStateMessageSetsTheFlag() {
        DeviceManagerFixture f;
        QVERIFY(f.discoverAndSettle());
        f.socket->publish(SocketUpdate::cloudStatus(OrbelCloudStatus{false}));
        QVERIFY(!f.manager->configuration()->isCloudConnected);
        f.socket->publish(SocketUpdate::cloudStatus(OrbelCloudStatus{true}));
        QVERIFY(f.manager->configuration()->isCloudConnected);
    }
};

ORBEL_TEST_MAIN(TestDeviceManagerActions)
#include "tst_devicemanager_actions.moc"
