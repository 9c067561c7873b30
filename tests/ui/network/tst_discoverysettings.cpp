// The Discovery tab's view model over a system networking manager with fake network services:
// selection rules, the preferences' load and write-back, and switching a service.
#include "DiscoverySettingsViewModel.h"
#include "SystemNetworkingFixture.h"
#include "UserSettingsManager.h"

#include "TestEnvironment.h"

#include <QSettings>
#include <QSignalSpy>

namespace {

// The refresh that follows a switch waits 10 ms here. The last test relies on this value: 1 ms
// after a switch the refresh is still pending, and 30 ms later it would have run.
constexpr DiscoverySettingsTimings fastTimings{std::chrono::milliseconds(10)};

// Clears the flag on a service that also has no router, so the result belongs to the inactive
// section alone. A disabled service with a router is built by hand where a test needs one.
NetworkService disabled(const QString& name) {
    NetworkService service = SystemNetworkingFixture::service(name, std::nullopt);
    service.interface.isEnabled = false;
    return service;
}

// Keeps the rows' order, so a comparison checks order as well as membership. A row without the key
// gives an empty string instead of being skipped.
QStringList names(const QVariantList& rows) {
    QStringList result;
    for (const QVariant& row : rows) {
        result.append(row.toMap().value(QStringLiteral("interfaceName")).toString());
    }
    return result;
}

// Reads the raw bytes past UserSettingsManager, so a test sees what was really written and not a
// default returned for a missing entry. An absent key gives an empty array.
QByteArray stored(const QString& service) {
    QSettings settings;
    return settings.value(UserSettingsManager::interfacePreferencesKey(service)).toByteArray();
}

} // namespace

Q_DECLARE_METATYPE(QList<NetworkService>)

class TestDiscoverySettings : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. Selecting a service can write its preferences, so
    // without the clearing one test's stored values would be loaded by the next.
    void init() { QSettings().clear(); }

    void firstSelection_data();
    void firstSelection();
    void sectionsAndSymbols();
    void selectionLoadsAndWritesBackPreferences();
    void refreshKeepsTheSelectionByName();
    void switchingConfirmsNothingItselfAndRefreshesLater();
};

void TestDiscoverySettings::firstSelection_data() {
    using F = SystemNetworkingFixture;
    QTest::addColumn<QList<NetworkService>>("services");
    QTest::addColumn<QString>("selected");
    // The router decides before the position does: "USB" stands at index 0 but has none, so
    // "Wired" at index 1 is selected.
    QTest::newRow("first with a router")
        << QList<NetworkService>{F::service(QStringLiteral("USB"), std::nullopt),
                                 F::service(QStringLiteral("Wired"), QStringLiteral("192.168.1.1"))}
        << QStringLiteral("Wired");
    // The fallback takes index 0 even though that service is disabled and an enabled one follows
    // it.
    QTest::newRow("no router: the first")
        << QList<NetworkService>{disabled(QStringLiteral("Off")),
                                 F::service(QStringLiteral("USB"), std::nullopt)}
        << QStringLiteral("Off");
    QTest::newRow("empty: none") << QList<NetworkService>{} << QString();
}

void TestDiscoverySettings::firstSelection() {
    QFETCH(QList<NetworkService>, services);
    SystemNetworkingFixture fixture;
    fixture.services->services = services;
    DiscoverySettingsViewModel model(*fixture.manager, fastTimings);
    // Until a listing arrives nothing is selected, and the preferences read as a
    // default-constructed value.
    QVERIFY(!model.hasSelection());
    QCOMPARE(model.selectedInterfacePreferences(), NetworkInterfacePreferences{});

    model.refreshInterfaces();
    QTRY_COMPARE(model.interfaces().size(), services.size());
    QFETCH(QString, selected);
    // The pointer is null without a selection; the empty string then stands for it and matches the
    // "empty: none" row.
    QCOMPARE(model.selectedInterface() ? model.selectedInterface()->interface.interfaceName : QString(),
             selected);
}

void TestDiscoverySettings::sectionsAndSymbols() {
    using F = SystemNetworkingFixture;
    SystemNetworkingFixture fixture;
    // Has a router but is disabled, so it meets the condition of two sections: "Stale" is expected
    // among both the connected and the inactive services.
    NetworkService offWithRouter = F::service(QStringLiteral("Stale"), QStringLiteral("10.0.0.1"));
    offWithRouter.interface.isEnabled = false;
    DiscoverySettingsViewModel model(*fixture.manager, fastTimings);
    // Hands the list over directly, without a listing to wait for. The positions used below are
    // those of this list: 0 "Wi-Fi", 1 "Cafe", 2 "wi-fi".
    model.applyInterfaces({F::service(QStringLiteral("Wi-Fi"), QStringLiteral("192.168.1.1")),
                           F::service(QStringLiteral("Cafe"), std::nullopt, true),
                           F::service(QStringLiteral("wi-fi"), std::nullopt), disabled(QStringLiteral("Off")),
                           offWithRouter});
    QCOMPARE(names(model.connectedServices()),
             (QStringList{QStringLiteral("Wi-Fi"), QStringLiteral("Stale")}));
    QCOMPARE(names(model.notConnectedServices()),
             (QStringList{QStringLiteral("Cafe"), QStringLiteral("wi-fi")}));
    QCOMPARE(names(model.inactiveServices()), (QStringList{QStringLiteral("Off"), QStringLiteral("Stale")}));
    // Selects by position in the applied list and reads the symbol of the new selection. The
    // selection stays, so the router check after the last call is about index 2.
    const auto symbol = [&model](int index) {
        model.selectService(index);
        return model.selectedInterfaceMap().value(QStringLiteral("symbol")).toString();
    };
    QCOMPARE(symbol(0), QStringLiteral("wifi"));
    QCOMPARE(symbol(1), QStringLiteral("wifi")); // a Wi-Fi profile of another name
    // The name is compared with its case: "wi-fi" without the Wi-Fi mark gets the plain symbol,
    // unlike "Wi-Fi" at index 0.
    QCOMPARE(symbol(2), QStringLiteral("network"));
    QCOMPARE(model.selectedInterfaceMap().value(QStringLiteral("routerIp")).toString(),
             QStringLiteral("N/A"));
}

void TestDiscoverySettings::selectionLoadsAndWritesBackPreferences() {
    using F = SystemNetworkingFixture;
    // The stored object says shouldScan is false. Reading true after the selection therefore shows
    // that the whole entry was replaced by defaults, not that its readable part was kept.
    QSettings().setValue(UserSettingsManager::interfacePreferencesKey(QStringLiteral("Broken")),
                         QByteArray(R"({"shouldScan":false,"whitelistedIps":[]})"));
    NetworkInterfacePreferences off;
    off.shouldScan = false;
    off.whitelistedIps = {QStringLiteral("10.0.0.9")};
    UserSettingsManager::shared().setInterfacePreferences(off, QStringLiteral("Kept"));

    SystemNetworkingFixture fixture;
    DiscoverySettingsViewModel model(*fixture.manager, fastTimings);
    // "Fresh" is the one service with a router, so applying the list selects it at once and no
    // selectService call is needed before its entry is checked.
    model.applyInterfaces({F::service(QStringLiteral("Fresh"), QStringLiteral("10.0.0.1")),
                           F::service(QStringLiteral("Broken"), std::nullopt),
                           F::service(QStringLiteral("Kept"), std::nullopt),
                           F::service(QStringLiteral("$(rm -rf) \"quoted\" `x` -n"), std::nullopt)});
    // Selecting a service without stored preferences stores the defaults.
    QCOMPARE(NetworkInterfacePreferences::fromJson(stored(QStringLiteral("Fresh"))),
             NetworkInterfacePreferences{});
    model.selectService(1); // undecodable: the defaults, written back
    QVERIFY(model.shouldScan());
    QCOMPARE(NetworkInterfacePreferences::fromJson(stored(QStringLiteral("Broken"))),
             NetworkInterfacePreferences{});
    // Valid stored preferences are loaded as they are. Both fields differ from the defaults set up
    // above, so a selection that overwrote them would show here.
    model.selectService(2);
    QCOMPARE(model.selectedInterfacePreferences(), off);

    // Quotes, backquotes, a dollar sign and spaces in a service name must survive as part of the
    // settings key, for writing and for reading.
    model.selectService(3);
    model.setShouldScan(false);
    QCOMPARE(UserSettingsManager::shared()
                 .interfacePreferences(QStringLiteral("$(rm -rf) \"quoted\" `x` -n"))
                 .shouldScan,
             false);
    // The write went to the selected service alone; "Fresh", selected earlier, still has its
    // default.
    QVERIFY(UserSettingsManager::shared().interfacePreferences(QStringLiteral("Fresh")).shouldScan);
}

void TestDiscoverySettings::refreshKeepsTheSelectionByName() {
    using F = SystemNetworkingFixture;
    SystemNetworkingFixture fixture;
    DiscoverySettingsViewModel model(*fixture.manager, fastTimings);
    model.applyInterfaces({F::service(QStringLiteral("A"), QStringLiteral("10.0.0.1")),
                           F::service(QStringLiteral("B"), std::nullopt)});
    // Moves away from "A", which the first-selection rule had chosen for its router. If a refresh
    // applied that rule again, the selection would jump back and the checks below would fail.
    model.selectService(1);
    model.setShouldScan(false);

    NetworkService renewed = F::service(QStringLiteral("B"), QStringLiteral("10.0.1.1"));
    // "B" now differs by its router, so it can be found again by name but not by comparing whole
    // values. The selection must show the new router and keep the edited preference.
    model.applyInterfaces({F::service(QStringLiteral("A"), QStringLiteral("10.0.0.1")), renewed});
    QCOMPARE(model.selectedInterface()->interface.routerIp, renewed.interface.routerIp);
    QVERIFY(!model.shouldScan());

    // The selected service is gone: no selection, and the old values stay.
    model.applyInterfaces({F::service(QStringLiteral("A"), QStringLiteral("10.0.0.1"))});
    // The rule for a first selection is not applied here: "A" has a router and is still not chosen
    // in place of the lost service.
    QVERIFY(!model.hasSelection());
    QVERIFY(!model.shouldScan());
}

void TestDiscoverySettings::switchingConfirmsNothingItselfAndRefreshesLater() {
    using F = SystemNetworkingFixture;
    SystemNetworkingFixture fixture;
    const QString name = QStringLiteral("-n \"Office\" $HOME");
    fixture.services->services = {F::service(name, QStringLiteral("10.0.0.1"))};
    DiscoverySettingsViewModel model(*fixture.manager, fastTimings);
    model.refreshInterfaces();
    QTRY_VERIFY(model.hasSelection());
    // Taken after the first listing has arrived, so the later comparison counts just the refresh
    // caused by the switch.
    const int listings = fixture.services->listings;

    model.setSelectedInterfaceEnabled(false);
    QVERIFY(model.isSwitching());
    model.setSelectedInterfaceEnabled(false); // a second press while it waits: nothing
    QTRY_VERIFY(!model.isSwitching());
    // One command for two presses, with the name passed on unchanged behind "off id:", whatever
    // quotes or dollar signs it holds.
    QCOMPARE(fixture.services->commands, QStringList{QStringLiteral("off id:") + name});
    QCOMPARE(fixture.services->listings, listings + 1);
    QVERIFY(!model.hasError());

    fixture.services->refuse = true;
    model.setSelectedInterfaceEnabled(true);
    QTRY_VERIFY(model.hasError());
    QCOMPARE(model.errorMessage(), QStringLiteral("\"%1\" could not be made active.").arg(name));
    QTRY_VERIFY(!model.isSwitching());

    // The refresh waiting after a switch is dropped with the view model.
    fixture.services->refuse = false;
    // Held by pointer so that the test can destroy it while its refresh is pending. It gets its
    // list through applyInterfaces, which leaves the count of listings alone.
    auto dropped = std::make_unique<DiscoverySettingsViewModel>(*fixture.manager, fastTimings);
    dropped->applyInterfaces(fixture.services->services);
    dropped->setSelectedInterfaceEnabled(true);
    const int before = fixture.services->listings;
    // Lets the event loop turn once the switch has been requested, yet ends well before the 10 ms
    // refresh is due.
    QTest::qWait(1);
    dropped.reset();
    QTest::qWait(30);
    QCOMPARE(fixture.services->listings, before);
}

ORBEL_TEST_MAIN(TestDiscoverySettings)
#include "tst_discoverysettings.moc"
