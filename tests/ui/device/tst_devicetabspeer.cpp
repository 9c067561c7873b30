// The Manage and Computers tabs' view models on the wired services against the simulated Orbel
// (credentials in a real Secret Service): the log upload's reference id, reboot, erase and a
// factory reset with the Orbel's 24-character code, and removing another computer.
#include "AwaitTask.h"
#include "OrbelPeer.h"
#include "TestEnvironment.h"
#include "WiredServices.h"

#include "ComputersViewModel.h"
#include "DeviceActionRunner.h"
#include "ManageViewModel.h"
#include "UploadLogsViewModel.h"

#include <QJsonArray>
#include <QJsonObject>

// Runs the view models on real services that talk to one simulated Orbel, then checks what they
// show and what is left in the manager or the peer. The peer starts first, then the services are
// built, then the computer signs up; the tests after that borrow the same DeviceManager through
// manager(). State therefore carries over from one test to the next: a removed computer stays
// removed, and a device action leaves the manager rebooting until a later row sets its state
// again.
class TestDeviceTabsPeer : public QObject {
    Q_OBJECT

    OrbelPeer peer_;
    SimulatedOrbel& orbel_ = peer_.orbel;
    std::unique_ptr<WiredServices> services_;

    // Dereferences services_, so it may be called only after initTestCase has built the services
    // and before cleanupTestCase drops them.
    DeviceManager& manager() { return *services_->deviceManager; }

private slots:
    void initTestCase() {
        ORBEL_START_PEER(peer_);
        services_ = std::make_unique<WiredServices>();
        QVERIFY(peer_.signUp(manager()));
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
        // The list can still be reloading when the delete task ends, so this polls. It ends empty
        // while the peer keeps one user, because the list leaves out the current computer.
        QTRY_VERIFY(!computers.isLoading() && computers.computers().isEmpty());
        QVERIFY(!computers.showError());
        QCOMPARE(orbel_.state().value("users").toArray().size(), 1);
    }

    void deviceActionsChangeTheState_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fails");
        // This code has the accepted length, so canStart() lets it through and the refusal has to
        // come from the peer.
        QTest::newRow("factory reset with a wrong code")
            << int(DeviceActionRunner::FactoryReset) << QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa") << true;
        QTest::newRow("factory reset")
            << int(DeviceActionRunner::FactoryReset) << QStringLiteral("rc7m2x9q4w8e1t6y3u5i0p2a") << false;
        QTest::newRow("erase") << int(DeviceActionRunner::Erase) << QString() << false;
        QTest::newRow("reboot") << int(DeviceActionRunner::Reboot) << QString() << false;
    }
    void deviceActionsChangeTheState() {
        QFETCH(int, action);
        QFETCH(QString, code);
        QFETCH(bool, fails);
        // An earlier row may have left the manager rebooting. The state is set before
        // ManageViewModel is built, since its constructor reads it.
        manager().setDeviceState(DeviceState(DeviceState::connectedAuthenticated));
        ManageViewModel manage(&manager());
        QVERIFY(manage.showAuthenticatedActions());
        DeviceActionRunner runner;
        runner.setModel(&manage);
        runner.setAction(DeviceActionRunner::Action(action));
        runner.setCode(code);
        QVERIFY(runner.canStart());
        // The task succeeds even when the code is refused; the failure is reported through
        // manage.hasError().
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
