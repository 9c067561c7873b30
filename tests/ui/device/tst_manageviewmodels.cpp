// The Orbel tab's snapshot, the Manage tab's flags, the device-log upload, the reboot, erase and
// factory-reset runner and the app log export, over a fake device manager.
#include "AppLogsViewModel.h"
#include "DeviceActionRunner.h"
#include "DeviceViewModel.h"
#include "FakeDeviceManager.h"
#include "ISaveLocationChooser.h"
#include "ManageViewModel.h"
#include "NetworkingError.h"
#include "UploadLogsViewModel.h"
#include "UserSettingsManager.h"
#include "YorvAPIError.h"

#include "TestEnvironment.h"

#include <QSignalSpy>

// Checks the device view models against a FakeDeviceManager whose public fields set the answer,
// the error and the state. Without a gate the fake's calls finish before they return, so results
// are compared at once; with a CallGate a call stays pending until open(), which lets a test look
// at the time in between. State updates take another path: the manager publishes to its listeners
// and ManageViewModel refreshes later from the event loop, so those tests must let events run
// before they compare. The stored device interface is shared by the whole process and is cleared
// before each test.
Q_DECLARE_METATYPE(DeviceState::Case)
Q_DECLARE_METATYPE(std::optional<OrbelConfiguration>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Builds a configuration with a fixed serial number and version. The version carries the suffix
// "-7", which the expected rows drop: "2.5.10-7" is shown as "2.5.10". The third MAC address is
// set every time so that a test can prove it is not shown.
OrbelConfiguration configuration(OrbelType type, std::optional<QString> wifiMac,
                                 std::optional<QString> ethernetMac, bool wifi = true) {
    OrbelConfiguration config;
    config.info.orbelType = type;
    config.info.serialNumber = QStringLiteral("SN-1");
    config.info.softwareVersion = OrbelSoftwareVersion(QStringLiteral("2.5.10-7"), type);
    config.info.macAddresses = {std::move(wifiMac), std::move(ethernetMac), QStringLiteral("micro")};
    config.features = {wifi, true, false};
    return config;
}

QStringList rowTexts(const QVariantList& rows) {
    QStringList texts;
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        texts.append(map.value(QStringLiteral("title")).toString() + u'=' +
                     (map.contains(QStringLiteral("data")) ? map.value(QStringLiteral("data")).toString()
                                                           : QStringLiteral("<none>")));
    }
    return texts;
}

// Answers at once in place of a file dialog and records the name it was offered. An unset target
// plays the user cancelling.
class FixedChooser : public ISaveLocationChooser {
public:
    std::optional<QString> target;
    QString offeredName;
    std::optional<QString> chooseSaveLocation(const QString& defaultFileName) override {
        offeredName = defaultFileName;
        return target;
    }
};

} // namespace

class TestManageViewModels : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row as well as each plain test, so an interface stored
    // by one test cannot change the rows another one reads.
    void init() { UserSettingsManager::shared().setDeviceInterface(std::nullopt); }

    void deviceRowsFollowTheConfiguration_data() {
        QTest::addColumn<std::optional<OrbelConfiguration>>("config");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("kind");

        // Without a configuration the model falls back to the gateway's name, picture and kind,
        // shows the other values as Unknown and leaves the MAC rows out.
        QTest::newRow("no configuration")
            << std::optional<OrbelConfiguration>()
            << QStringList{"Model Type=Fennic Orbel", "Serial Number=Unknown", "Software Version=Unknown"}
            << "gateway"
            << "Gateway";
        QTest::newRow("endpoint, Wi-Fi MAC only")
            << std::optional(configuration(OrbelType::endpoint, QStringLiteral("aa:01"), std::nullopt))
            << QStringList{"Model Type=Tarnic Orbel", "Serial Number=SN-1", "Software Version=2.5.10",
                           "Wi-Fi MAC Address=aa:01"}
            << "endpoint"
            << "Endpoint";
        QTest::newRow("gateway, both MACs")
            << std::optional(
                   configuration(OrbelType::gateway, QStringLiteral("aa:01"), QStringLiteral("bb:02")))
            << QStringList{"Model Type=Fennic Orbel", "Serial Number=SN-1", "Software Version=2.5.10",
                           "Wi-Fi MAC Address=aa:01", "Ethernet MAC Address=bb:02"}
            << "gateway"
            << "Gateway";
        // The Wi-Fi feature is off here too, not just its MAC address. The picture changes to
        // "gateway-nowifi" while the kind stays "Gateway".
        QTest::newRow("gateway without Wi-Fi")
            << std::optional(configuration(OrbelType::gateway, std::nullopt, QStringLiteral("bb:02"), false))
            << QStringList{"Model Type=Fennic Orbel", "Serial Number=SN-1", "Software Version=2.5.10",
                           "Ethernet MAC Address=bb:02"}
            << "gateway-nowifi"
            << "Gateway";
    }
    void deviceRowsFollowTheConfiguration() {
        QFETCH(std::optional<OrbelConfiguration>, config);
        QFETCH(QStringList, details);
        QFETCH(QString, picture);
        QFETCH(QString, kind);
        FakeDeviceManager manager;
        manager.config = config;
        const DeviceViewModel model(&manager);
        QCOMPARE(rowTexts(model.detailRows()), details);
        // gatewayImageName() is asked only when the model is not an endpoint; for an endpoint the
        // flag itself stands in for the picture name.
        QCOMPARE(model.isEndpoint() ? QStringLiteral("endpoint") : model.gatewayImageName(), picture);
        QCOMPARE(model.kindWord(), kind);
        QVERIFY(!rowTexts(model.detailRows()).join(u',').contains(QStringLiteral("micro")));
    }

    void deviceSnapshotWithoutManagerReadsTheStoredInterface() {
        UserSettingsManager::shared().setDeviceInterface(NetworkInterface{
            QStringLiteral("Yorv Tarnic Orbel"), std::nullopt, QStringLiteral("10.0.0.2"), true});
        // The settings window holds the manager weakly and may pass none.
        const DeviceViewModel model(nullptr);
        // The stored interface's name contains "Tarnic", yet the model type stays at the fallback
        // "Fennic Orbel": it is not worked out from the interface name.
        QCOMPARE(model.modelTypeText(), QStringLiteral("Fennic Orbel"));
        // The stored interface has no router address, and its row is kept without data instead of
        // being dropped. The extra parentheses keep the commas of the braced list from splitting
        // the macro's arguments.
        QCOMPARE(rowTexts(model.interfaceRows()),
                 (QStringList{"Name=Yorv Tarnic Orbel", "Router IP Address=<none>"}));
    }

    void manageFlagsFollowTheState_data() {
        QTest::addColumn<DeviceState::Case>("state");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("authenticated");
        // Only this state allows the authenticated actions. Rebooting and error still count as
        // connected, whereas detected and rebootRequired do not.
        QTest::newRow("connectedAuthenticated") << DeviceState::connectedAuthenticated << true << true;
        QTest::newRow("connectedNotAuthenticated") << DeviceState::connectedNotAuthenticated << true << false;
        QTest::newRow("rebooting") << DeviceState::rebooting << true << false;
        QTest::newRow("error") << DeviceState::error << true << false;
        QTest::newRow("detected") << DeviceState::detected << false << false;
        QTest::newRow("initializing") << DeviceState::initializing << false << false;
        QTest::newRow("initialized") << DeviceState::initialized << false << false;
        QTest::newRow("disconnected") << DeviceState::disconnected << false << false;
        QTest::newRow("rebootRequired") << DeviceState::rebootRequired << false << false;
    }
    void manageFlagsFollowTheState() {
        QFETCH(DeviceState::Case, state);
        QFETCH(bool, connected);
        QFETCH(bool, authenticated);
        FakeDeviceManager manager;
        manager.state = DeviceState(state);
        // Right from the constructor.
        {
            const ManageViewModel model(&manager);
            QCOMPARE(model.showConnectedActions(), connected);
            QCOMPARE(model.showAuthenticatedActions(), authenticated);
        }
        // And after an update, on the main queue.
        manager.state = DeviceState(DeviceState::connectedAuthenticated);
        // This model starts out connectedAuthenticated, so in the other rows the flags it ends
        // with must come from the update and not from its constructor.
        const ManageViewModel model(&manager);
        QSignalSpy refreshed(&model, &ManageViewModel::showAuthenticatedActionsChanged);
        manager.setDeviceState(DeviceState(state));
        // The refresh is queued, so nothing may be emitted inside setDeviceState() itself. Exactly
        // one signal follows, even in the connectedAuthenticated row, where the flag's value does
        // not change.
        QCOMPARE(refreshed.count(), 0);
        QTRY_COMPARE(refreshed.count(), 1);
        QCOMPARE(model.showConnectedActions(), connected);
        QCOMPARE(model.showAuthenticatedActions(), authenticated);
    }

    void manageIgnoresOtherUpdatesAndUnregisters() {
        FakeDeviceManager manager;
        auto model = std::make_unique<ManageViewModel>(&manager);
        QSignalSpy spy(model.get(), &ManageViewModel::showConnectedActionsChanged);
        manager.listeners().publish(DeviceUpdate::orbelConfiguration(std::nullopt));
        manager.listeners().publish(DeviceUpdate::manualConfigurationRequired(QStringLiteral("10.0.0.1")));
        // A refresh would arrive through the event loop. Without this call the count would be 0
        // even if one of the two updates had wrongly queued a refresh.
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(manager.listeners().size(), 1);
        // A refresh queued before the view model goes does nothing afterwards.
        manager.setDeviceState(DeviceState(DeviceState::disconnected));
        model.reset();
        // The manager outlives the model, so the model's destructor has to take its listener out;
        // otherwise the next publish would call into a destroyed object.
        QCOMPARE(manager.listeners().size(), 0);
        // Delivers whatever the disconnected update queued. The test passes if this returns
        // without touching the destroyed model.
        QCoreApplication::processEvents();
    }

    void manageErrorDrivesTheAlertFlag() {
        FakeDeviceManager manager;
        ManageViewModel model(&manager, QStringLiteral("boom"));
        QVERIFY(model.hasError());
        model.setHasError(false);
        // Lowering the flag leaves the message in place, so the two are not cleared together by
        // setHasError(false).
        QCOMPARE(model.errorMessage(), QStringLiteral("boom"));
        QSignalSpy spy(&model, &ManageViewModel::hasErrorChanged);
        model.clearError();
        model.clearError();
        // The flag was already false before both clearError() calls, and each still emits: the
        // signal means "set", not "changed".
        QCOMPARE(spy.count(), 2);
        QVERIFY(!model.hasError());
        // Both calls must give the same object, so an upload's status and id survive repeated
        // reads of the model.
        QCOMPARE(model.uploadLogsModel(), model.uploadLogsModel());
    }

    void uploadOutcomes_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        // A null exception_ptr means that the fake reports no error, and then the answer column
        // decides the outcome.
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<bool>("reference");
        QTest::newRow("reference id") << std::optional<QString>(QStringLiteral("abc")) << std::exception_ptr()
                                      << int(UploadLogsViewModel::successful) << false << true;
        QTest::newRow("no reference id") << std::optional<QString>() << std::exception_ptr()
                                         << int(UploadLogsViewModel::requestSent) << false << false;
        // Both error rows end as failed and differ in the alert: a time-out stays quiet, while an
        // error status from the Orbel raises it.
        QTest::newRow("time-out: no alert")
            << std::optional<QString>() << std::make_exception_ptr(NetworkingError::timedOut())
            << int(UploadLogsViewModel::failed) << false << false;
        QTest::newRow("Orbel's error status: alert")
            << std::optional<QString>()
            << std::make_exception_ptr(YorvAPIError(QStringLiteral("uploadLogsInternalServerError"),
                                                    QStringLiteral("A-LOG1"), 500, false, false))
            << int(UploadLogsViewModel::failed) << true << false;
    }
    void uploadOutcomes() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(std::exception_ptr, error);
        QFETCH(int, status);
        QFETCH(bool, alert);
        QFETCH(bool, reference);
        FakeDeviceManager manager;
        UploadLogsViewModel model(&manager);
        QCOMPARE(model.statusName(), QStringLiteral("notStarted"));
        // An earlier success leaves an id behind.
        manager.uploadAnswer = QStringLiteral("earlier");
        // No gate is set, so the upload has finished when this returns and the id can be compared
        // without waiting.
        model.uploadLogs();
        QCOMPARE(model.uploadedLogIdText(), QStringLiteral("earlier"));

        manager.uploadAnswer = answer;
        manager.uploadError = error;
        model.uploadLogs();
        QCOMPARE(int(model.uploadStatus()), status);
        QCOMPARE(model.hasError(), alert);
        QCOMPARE(model.showsReference(), reference);
        // A failure keeps the earlier id but hides it, since showsReference() is false. Any other
        // outcome overwrites it: in the row without a reference id the answer is unset, so
        // "earlier" is gone afterwards.
        if (status == UploadLogsViewModel::failed) {
            QCOMPARE(model.uploadedLogIdText(), QStringLiteral("earlier"));
        } else {
            QCOMPARE(model.uploadedLogId(), answer);
        }
    }

    void uploadRunsOnceAtATime() {
        FakeDeviceManager manager;
        manager.gate = std::make_shared<CallGate>();
        manager.uploadAnswer = QStringLiteral("upload-1");
        UploadLogsViewModel model(&manager);
        model.uploadLogs();
        QCOMPARE(model.uploadStatus(), UploadLogsViewModel::inProgress);
        // The first upload is still held at the gate, so this call must be dropped and not queued;
        // uploadCalls stays at 1.
        model.uploadLogs();
        QCOMPARE(manager.uploadCalls, 1);
        manager.gate->open();
        QTRY_COMPARE(model.uploadStatus(), UploadLogsViewModel::successful);
        QCOMPARE(model.uploadedLogIdText(), QStringLiteral("upload-1"));
    }

    void resetCodeRule_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        // Two QChars that a reader sees as one character. The rule counts such characters, not
        // QChars: 20 letters and four of these make 28 QChars but 24 characters, which is
        // accepted.
        const QString e = QStringLiteral("e\u0301"); // e and a combining acute accent
        QTest::newRow("23") << QString(23, u'a') << false;
        QTest::newRow("24") << QString(24, u'a') << true;
        QTest::newRow("25") << QString(25, u'a') << false;
        QTest::newRow("12 as in the old sample") << QString(12, u'a') << false;
        QTest::newRow("24 with combining marks") << QString(20, u'a') + e + e + e + e << true;
        // The code is not trimmed: 24 letters and the newline count as 25, so it is refused.
        QTest::newRow("pasted with a newline") << QString(24, u'a') + u'\n' << false;
        // Each emoji takes two QChars, so 22 letters and two emoji are 26 QChars but 24
        // characters.
        QTest::newRow("surrogate pairs count once")
            << QString(22, u'a') + QStringLiteral("\U0001F600\U0001F600") << true;
    }
    void resetCodeRule() {
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        // No model is set here, so canStart() must answer from the action and the code without
        // needing one.
        DeviceActionRunner runner;
        runner.setAction(DeviceActionRunner::FactoryReset);
        runner.setCode(code);
        QCOMPARE(runner.canStart(), accepted);
    }

    void actionsRunOnceAndReportFailures() {
        FakeDeviceManager manager;
        ManageViewModel model(&manager);
        DeviceActionRunner runner;
        runner.setModel(&model);
        runner.setAction(DeviceActionRunner::FactoryReset);
        // The blank and the 23 letters from a to w make 24. Trimming would leave 23, a length the
        // runner refuses, so the blank has to reach the manager as typed.
        const QString code = QStringLiteral(" abcdefghijklmnopqrstuvw"); // 24 with its leading blank
        runner.setCode(code);
        manager.gate = std::make_shared<CallGate>();
        runner.start();
        QVERIFY(runner.isLoading());
        QVERIFY(!runner.canStart());
        // Starting again while the first action is held at the gate must do nothing. The
        // comparison below finds one entry in manager.actions, with the blank still in its code.
        runner.start();
        manager.gate->open();
        QTRY_VERIFY(!runner.isLoading());
        QCOMPARE(manager.actions, QStringList{QStringLiteral("factoryReset:") + code});
        QVERIFY(!model.hasError());

        // Without the gate the next action ends inside start(), so its error can be checked on the
        // following line.
        manager.gate.reset();
        manager.actionError = std::make_exception_ptr(NetworkingError::unknown(QStringLiteral("refused")));
        runner.setAction(DeviceActionRunner::Reboot);
        runner.start();
        QVERIFY(model.hasError());
        QVERIFY(model.errorMessage().contains(QStringLiteral("A network error occurred.")));
        QVERIFY(!model.errorMessage().contains(QStringLiteral("refused"))); // the log's part only
        // A failure must also end the loading state, or the user could not try again.
        QVERIFY(runner.canStart());
    }

    void appLogDefaultName() {
        // An empty version drops its hyphen as well, giving "YorvClient-Logs". The name has no
        // extension; exportLog() offers it with ".txt" added. The chooser may be null here because
        // the name does not depend on it.
        QCOMPARE(AppLogsViewModel(QString(), QStringLiteral("2.0"), nullptr).defaultLogFileName(),
                 QStringLiteral("YorvClient-2.0-Logs"));
        QCOMPARE(AppLogsViewModel(QString(), QString(), nullptr).defaultLogFileName(),
                 QStringLiteral("YorvClient-Logs"));
    }

    void appLogExport() {
        QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("YorvClientLogs.log"));
        // Shared with the model, so the test can change the target between exports and read back
        // the name that was offered.
        auto chooser = std::make_shared<FixedChooser>();
        AppLogsViewModel model(log, QStringLiteral("1.2.3"), chooser);
        QSignalSpy saved(&model, &AppLogsViewModel::saved);

        // No log file yet: the alert says so and nothing is written.
        chooser->target = folder.filePath(QStringLiteral("out.txt"));
        model.exportLog();
        // The chooser was asked although there is no log to copy: the missing file is reported
        // after that and does not prevent the question.
        QCOMPARE(chooser->offeredName, QStringLiteral("YorvClient-1.2.3-Logs.txt"));
        QVERIFY(model.showError());
        QVERIFY(model.errorMessage().contains(QStringLiteral("does not exist")));
        QVERIFY(!QFile::exists(*chooser->target));
        QCOMPARE(saved.count(), 0);

        // A log larger than one chunk, replacing an existing file.
        QByteArray content;
        // Adds lines until the content reaches 3 MiB (3145728 bytes). The lines are numbered, so a
        // lost, repeated or swapped chunk would make the copy differ.
        for (int i = 0; content.size() < 3 * 1024 * 1024; ++i) {
            content += QByteArray::number(i) + " log line\n";
        }
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the file, so the export reads the full content.
        file.close();
        QFile old(*chooser->target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // These bytes must be gone afterwards: the export replaces the file and does not append to
        // it.
        old.write("old");
        old.close();
        model.exportLog();
        QCOMPARE(saved.count(), 1);
        QFile copy(*chooser->target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(copy.readAll() == content);

        // Cancelled: nothing happens.
        chooser->target.reset();
        // With no target the export stops without emitting, so the count stays at the 1 left by
        // the successful export.
        model.exportLog();
        QCOMPARE(saved.count(), 1);
    }
};

ORBEL_TEST_MAIN(TestManageViewModels)
#include "tst_manageviewmodels.moc"
