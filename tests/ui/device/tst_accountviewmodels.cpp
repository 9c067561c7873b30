// The Computers tab's view model and dates, and the General tab's switches, launch at login and
// update check, over fakes.
#include "AppUpdater.h"
#include "ComputerDateText.h"
#include "ComputersTableModel.h"
#include "ComputersViewModel.h"
#include "FakeDeviceManager.h"
#include "GeneralSettingsViewModel.h"
#include "IAutostartManager.h"
#include "IPackageInstaller.h"
#include "NetworkingError.h"
#include "SystemTaskError.h"
#include "UserSettingsManager.h"
#include "YorvAPIError.h"

#include "TestEnvironment.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTimeZone>

Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

User user(const QString& id, const QString& name = {}) {
    const QDateTime date(QDate(2024, 12, 30), QTime(15, 5));
    return User{name.isEmpty() ? id : name, QString(), id, QStringLiteral("Debian 12.0.0"), date, date};
}

QStringList ids(const QList<User>& users) {
    QStringList list;
    for (const User& u : users) {
        list.append(u.id);
    }
    return list;
}

class FakeAutostart : public IAutostartManager {
public:
    bool enabled = false;
    bool refuse = false;
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool value) override {
        if (refuse) {
            throw SystemTaskError(QStringLiteral("Could not write the entry"));
        }
        enabled = value;
    }
};

class NoInstaller : public IPackageInstaller {
public:
    QCoro::Task<> installFile(QString) override { co_return; }
};

} // namespace

class TestAccountViewModels : public QObject {
    Q_OBJECT

private slots:
    void constructorSplitsCachedUsers_data() {
        QTest::addColumn<bool>("hasCurrent");
        QTest::addColumn<QStringList>("cached");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<bool>("firstLoad");
        QTest::newRow("only this computer") << true << QStringList{"me"} << QStringList{} << true;
        QTest::newRow("this computer and others")
            << true << QStringList{"a", "me", "b", "me"} << QStringList{"a", "b"} << false;
        QTest::newRow("no session user keeps all")
            << false << QStringList{"a", "me"} << QStringList{"a", "me"} << true;
    }
    void constructorSplitsCachedUsers() {
        QFETCH(bool, hasCurrent);
        QFETCH(QStringList, cached);
        QFETCH(QStringList, others);
        QFETCH(bool, firstLoad);
        FakeDeviceManager manager;
        if (hasCurrent) {
            manager.cachedCurrent = user(QStringLiteral("me"));
        }
        for (const QString& id : cached) {
            manager.cachedUsers.append(user(id));
        }
        const ComputersViewModel model(&manager);
        QCOMPARE(ids(model.computers()), others);
        QCOMPARE(model.isFirstLoad(), firstLoad);
        QCOMPARE(manager.refreshCalls, 0);
    }

    void loadOutcomes_data() {
        QTest::addColumn<std::exception_ptr>("currentError");
        QTest::addColumn<std::exception_ptr>("listError");
        QTest::addColumn<QStringList>("computers");
        QTest::addColumn<QString>("currentName");
        QTest::addColumn<bool>("alert");
        const auto apiError = std::make_exception_ptr(YorvAPIError(
            QStringLiteral("getUsersInternalServerError"), QStringLiteral("A-USR1"), 500, false, false));
        QTest::newRow("both succeed")
            << std::exception_ptr() << std::exception_ptr() << QStringList{"other"} << "Mine" << false;
        QTest::newRow("session lookup fails silently")
            << std::make_exception_ptr(NetworkingError::unauthorized()) << std::exception_ptr()
            << QStringList{"me", "other"} << "Unknown Name" << false;
        QTest::newRow("list fails: alert, list kept")
            << std::exception_ptr() << apiError << QStringList{"old"} << "Mine" << true;
    }
    void loadOutcomes() {
        QFETCH(std::exception_ptr, currentError);
        QFETCH(std::exception_ptr, listError);
        QFETCH(QStringList, computers);
        QFETCH(QString, currentName);
        QFETCH(bool, alert);
        FakeDeviceManager manager;
        manager.cachedUsers = {user(QStringLiteral("old"))};
        manager.currentUserAnswer = user(QStringLiteral("me"), QStringLiteral("Mine"));
        manager.currentUserError = currentError;
        manager.usersAnswer = {user(QStringLiteral("me")), user(QStringLiteral("other"))};
        manager.usersError = listError;
        manager.gate = std::make_shared<CallGate>();
        ComputersViewModel model(&manager);
        model.loadComputers();
        QVERIFY(model.isLoading());
        manager.gate->open();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(ids(model.computers()), computers);
        QCOMPARE(model.currentName(), currentName);
        QCOMPARE(model.showError(), alert);
        QVERIFY(!model.isFirstLoad());
    }

    void reloadOverACompletePictureShowsNoIndicator() {
        FakeDeviceManager manager;
        manager.cachedCurrent = user(QStringLiteral("me"));
        manager.cachedUsers = {user(QStringLiteral("a"))};
        manager.gate = std::make_shared<CallGate>();
        ComputersViewModel model(&manager);
        QSignalSpy finished(&model, &ComputersViewModel::isFirstLoadChanged);
        model.loadComputers();
        QVERIFY(!model.isLoading());
        manager.gate->open();
        QTRY_COMPARE(finished.count(), 1);
    }

    void deletion_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("succeeds") << false;
        QTest::newRow("fails") << true;
    }
    void deletion() {
        QFETCH(bool, fails);
        FakeDeviceManager manager;
        manager.cachedCurrent = user(QStringLiteral("me"));
        manager.cachedUsers = {user(QStringLiteral("a")), user(QStringLiteral("b"))};
        manager.currentUserAnswer = manager.cachedCurrent;
        manager.usersAnswer = {user(QStringLiteral("b"))};
        if (fails) {
            manager.deleteError = std::make_exception_ptr(YorvAPIError(
                QStringLiteral("deleteUserNotFound"), QStringLiteral("A-USR4"), 404, false, false));
        }
        ComputersViewModel model(&manager);
        model.setSelectedComputerText(QStringLiteral("a"));
        model.deleteSelected();
        QCOMPARE(manager.lastDeleted, QStringLiteral("a"));
        QCoreApplication::processEvents();
        QCOMPARE(model.hasSelection(), fails);
        QCOMPARE(model.showError(), fails);
        QCOMPARE(manager.refreshCalls, fails ? 0 : 1);
        QCOMPARE(ids(model.computers()), fails ? QStringList({"a", "b"}) : QStringList({"b"}));
        QCOMPARE(model.errorMessage().contains(QStringLiteral("A\u2011USR4")), fails);
        QCOMPARE(model.errorMessage() == QStringLiteral("An error occurred"), !fails);
    }

    void goneManagerEmptiesAndStillClearsTheSelection() {
        auto manager = std::make_unique<FakeDeviceManager>();
        manager->cachedCurrent = user(QStringLiteral("me"));
        manager->cachedUsers = {user(QStringLiteral("a"))};
        ComputersViewModel model(manager.get());
        manager.reset();
        model.setSelectedComputerText(QStringLiteral("a"));
        model.deleteSelected();
        QTRY_VERIFY(model.computers().isEmpty());
        QVERIFY(!model.hasSelection());
        QCOMPARE(model.currentName(), QStringLiteral("Unknown Name"));
        QCOMPARE(model.currentOperatingSystem(), QStringLiteral("Unknown OS"));
        QCOMPARE(model.currentDateCreated(), QStringLiteral("N/A"));
        QVERIFY(!model.showError());
    }

    // Every one of many users is listed (how fast is a benchmark's question, not a test's).
    void fiveHundredUsersLoad() {
        FakeDeviceManager manager;
        for (int i = 0; i < 500; ++i) {
            manager.usersAnswer.append(user(QString::number(i), QStringLiteral("<b>name</b> %1").arg(i)));
        }
        ComputersViewModel model(&manager);
        model.loadComputers();
        QCOMPARE(model.computerCount(), 500);
        const QModelIndex cell = model.computersModel()->index(499, ComputersTableModel::nameColumn);
        QCOMPARE(cell.data().toString(), QStringLiteral("<b>name</b> 499"));
    }

    void dateUsesTheCalendarYear() {
        // 2024-12-30 is in week 1 of 2025: the week-based year would say 2025.
        const QDateTime date(QDate(2024, 12, 30), QTime(15, 5), QTimeZone::systemTimeZone());
        const QString text = computerDateText(date, QStringLiteral("en_US"));
        QVERIFY2(text.startsWith(QStringLiteral("Dec 30, 2024 3:05")) && text.endsWith(QStringLiteral("PM")),
                 qPrintable(text));
        QVERIFY(computerDateText(date, QStringLiteral("de_DE")).contains(QStringLiteral("2024")));
    }

    void switchesWriteTheirKeys_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("initial");
        QTest::newRow("systemWifiManagement") << "systemWifiManagement"
                                              << "systemWifiManagement" << false;
        QTest::newRow("autofillPassword") << "autofillPassword"
                                          << "autofillPassword" << true;
        QTest::newRow("autofillPasswordWarning") << "autofillPasswordWarning"
                                                 << "autofillPasswordWarning" << true;
        QTest::newRow("geocodeBlockedIPs") << "geocodeBlockedIPs"
                                           << "geocodeBlockedIPAddresses" << true;
    }
    void switchesWriteTheirKeys() {
        QFETCH(QString, property);
        QFETCH(QString, key);
        QFETCH(bool, initial);
        QSettings().clear();
        GeneralSettingsViewModel model(std::make_shared<FakeAutostart>(), nullptr);
        const QByteArray name = property.toLatin1();
        QCOMPARE(model.property(name).toBool(), initial);
        QSettings settings;
        QVERIFY(settings.allKeys().isEmpty()); // nothing written at construction
        model.setProperty(name, !initial);
        settings.sync();
        QCOMPARE(settings.allKeys(), QStringList{key});
        QCOMPARE(settings.value(key).toBool(), !initial);
    }

    void launchAtLoginFailureShowsTheRealState() {
        auto autostart = std::make_shared<FakeAutostart>();
        GeneralSettingsViewModel model(autostart, nullptr);
        QVERIFY(!model.launchAtLogin());
        model.setLaunchAtLogin(true);
        QVERIFY(autostart->enabled);
        QVERIFY(model.launchAtLogin());

        autostart->refuse = true;
        QSignalSpy spy(&model, &GeneralSettingsViewModel::launchAtLoginChanged);
        model.setLaunchAtLogin(false);
        QVERIFY(model.launchAtLogin());
        QCOMPARE(spy.count(), 1);
        QVERIFY(model.showLaunchAtLoginError());
        QCOMPARE(model.launchAtLoginError(), QStringLiteral("Could not write the entry"));
    }

    void updateCheckRunsOnceAtATime() {
        AppUpdater::Configuration configuration;
        configuration.feedURL = QUrl(QStringLiteral("https://127.0.0.1:1/feed.json"));
        configuration.currentVersion = QStringLiteral("1.0");
        AppUpdater updater(configuration, std::make_shared<NoInstaller>());
        GeneralSettingsViewModel model(std::make_shared<FakeAutostart>(), &updater);
        QVERIFY(!updater.isStarted());
        QSignalSpy spy(&updater, &AppUpdater::stateChanged);
        model.checkForUpdates();
        model.checkForUpdates();
        QVERIFY(updater.isStarted());
        QVERIFY(model.isCheckingForUpdates());
        QTRY_COMPARE(updater.state(), AppUpdater::failed);
        QCOMPARE(spy.count(), 2); // checking, failed: one check only
        QVERIFY(!model.updateStatusText().isEmpty());
    }
};

ORBEL_TEST_MAIN(TestAccountViewModels)
#include "tst_accountviewmodels.moc"
