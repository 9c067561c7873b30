// The Manage and Computers tabs' view models on the wired services against the simulated Orbel
// (credentials in a real Secret Service): the log upload's reference id, reboot, erase and a
// factory reset with the Orbel's 24-character code, and removing another computer.
#include "AwaitTask.h"
#include "NetworkManagerMock.h"
#include "SimulatedOrbel.h"
#include "TestEnvironment.h"

#include "APIClient.h"
#include "ComputersViewModel.h"
#include "DeviceActionRunner.h"
#include "DeviceManager.h"
#include "KeychainManager.h"
#include "ManageViewModel.h"
#include "SocketIoClient.h"
#include "SocketManager.h"
#include "SystemNetworkingManager.h"
#include "UploadLogsViewModel.h"
#include "UserSettingsManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

struct WiredServices {
    WiredServices() {
        DeviceManagerTimings timings;
        timings.accountSettleDelay = std::chrono::milliseconds(10);
        timings.configurationRetryInterval = std::chrono::milliseconds(50);
        timings.gatewayChangeDelay = std::chrono::milliseconds(10);
        deviceManager = std::make_unique<DeviceManager>(apiClient, socketManager, keychainManager,
                                                        systemNetworkingManager.get(), nullptr, timings);
    }

    std::shared_ptr<SocketManager> socketManager = std::make_shared<SocketManager>();
    std::shared_ptr<APIClient> apiClient = std::make_shared<APIClient>();
    std::shared_ptr<KeychainManager> keychainManager = std::make_shared<KeychainManager>();
    std::unique_ptr<SystemNetworkingManager> systemNetworkingManager =
        std::make_unique<SystemNetworkingManager>(apiClient.get());
    std::unique_ptr<DeviceManager> deviceManager;
};

} // namespace

class TestDeviceTabsPeer : public QObject {
    Q_OBJECT

    SimulatedOrbel orbel_;
    NetworkManagerMock networkManager_;
    std::unique_ptr<WiredServices> services_;

    DeviceManager& manager() { return *services_->deviceManager; }

private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariable("ORBEL_TEST_SECRET_SERVICE") == "keyring",
                 "runs inside with-keyring.sh, which provides the Secret Service");
        ORBEL_START_SIMULATED_ORBEL(orbel_);
        QVERIFY(networkManager_.start(QJsonArray{QJsonObject{
            {"id", "Yorv Tarnic Orbel"}, {"active", true}, {"gateway", orbel_.address()}, {"address", "127.0.0.3"}}}));
        auto& settings = UserSettingsManager::shared();
        settings.setOrbelDefaultAddress(orbel_.address());
        settings.setOrbelCertificateFingerprints({orbel_.fingerprint()});

        services_ = std::make_unique<WiredServices>();
        QTRY_COMPARE_WITH_TIMEOUT(manager().deviceState(), DeviceState(DeviceState::connectedNotAuthenticated),
                                  15000);
        const auto token = awaitTask(manager().requestSignInToken(QStringLiteral("ada@example.org")));
        QVERIFY(token.succeeded());
        const auto created =
            awaitTask(manager().createAccount(*token.value, orbel_.lastCode().value("code").toString(),
                                              QStringLiteral("Ada's laptop"), QStringLiteral("ada-x1"),
                                              QStringLiteral("Debian 12")));
        QVERIFY(created.succeeded());
        QCOMPARE(manager().deviceState(), DeviceState(DeviceState::connectedAuthenticated));
    }

    void cleanupTestCase() { services_.reset(); }

    void uploadReturnsTheReferenceId() {
        ManageViewModel manage(&manager());
        UploadLogsViewModel* upload = manage.uploadLogsModel();
        QVERIFY(awaitTask(upload->upload()).succeeded());
        QCOMPARE(upload->uploadStatus(), UploadLogsViewModel::successful);
        QCOMPARE(upload->uploadedLogIdText(), QStringLiteral("upload-1"));
    }

    void anotherComputerIsRemoved() {
        ComputersViewModel computers(&manager());
        QVERIFY(awaitTask(computers.load()).succeeded());
        QCOMPARE(computers.currentName(), QStringLiteral("ada-x1"));
        QCOMPARE(computers.computers().size(), 1);
        const QString other = computers.computers().constFirst().id;
        QCOMPARE(computers.computers().constFirst().computerName, QStringLiteral("Workstation"));
        computers.setSelectedComputerText(other);
        QVERIFY(awaitTask(computers.deleteSelectedComputer(other)).succeeded());
        QVERIFY(!computers.hasSelection());
        QTRY_VERIFY(!computers.isLoading() && computers.computers().isEmpty());
        QVERIFY(!computers.showError());
        QCOMPARE(orbel_.state().value("users").toArray().size(), 1);
    }

    void deviceActionsChangeTheState_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fails");
        QTest::newRow("factory reset with a wrong code") << int(DeviceActionRunner::FactoryReset)
                                                         << QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa") << true;
        QTest::newRow("factory reset") << int(DeviceActionRunner::FactoryReset)
                                       << QStringLiteral("rc7m2x9q4w8e1t6y3u5i0p2a") << false;
        QTest::newRow("erase") << int(DeviceActionRunner::Erase) << QString() << false;
        QTest::newRow("reboot") << int(DeviceActionRunner::Reboot) << QString() << false;
    }
    void deviceActionsChangeTheState() {
        QFETCH(int, action);
        QFETCH(QString, code);
        QFETCH(bool, fails);
        manager().setDeviceState(DeviceState(DeviceState::connectedAuthenticated));
        ManageViewModel manage(&manager());
        QVERIFY(manage.showAuthenticatedActions());
        DeviceActionRunner runner;
        runner.setModel(&manage);
        runner.setAction(DeviceActionRunner::Action(action));
        runner.setCode(code);
        QVERIFY(runner.canStart());
        QVERIFY(awaitTask(runner.run()).succeeded());
        QCOMPARE(manage.hasError(), fails);
        if (fails) {
            QCOMPARE(manager().deviceState(), DeviceState(DeviceState::connectedAuthenticated));
        } else {
            QCOMPARE(manager().deviceState(), DeviceState(DeviceState::rebooting));
            QTRY_VERIFY(!manage.showAuthenticatedActions());
            QVERIFY(manage.showConnectedActions());
        }
    }
};

ORBEL_TEST_MAIN(TestDeviceTabsPeer)
#include "tst_devicetabspeer.moc"
