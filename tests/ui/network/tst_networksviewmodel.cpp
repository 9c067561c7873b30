// The networks view model over fake managers: the interface rows per configuration and connection,
// the queued application of updates, the selection rules and the actions.
#include "ConnectedNetworkNotifier.h"
#include "FakeDeviceManager.h"
#include "FakeSavedWifiPasswords.h"
#include "FakeWifiNetworkManager.h"
#include "NetworkConnectViewModel.h"
#include "NetworkTestData.h"
#include "NetworksViewModel.h"
#include "OrbelInterfaceListModel.h"
#include "WifiNetworkListModel.h"

#include "TestEnvironment.h"

#include <QSignalSpy>

using namespace NetworkTestData;

// QTest::addColumn and QFETCH carry test values through Qt's meta-type system, so the column types
// that Qt does not know itself are declared to it here.
Q_DECLARE_METATYPE(std::optional<OrbelConfiguration>)
Q_DECLARE_METATYPE(Connection)
Q_DECLARE_METATYPE(HaverelState)

namespace {

// Keeps the order of the rows, so a comparison with an expected list checks the order of the
// interfaces as well as which ones are present.
QStringList names(const QList<OrbelInterface>& rows) {
    QStringList result;
    for (const OrbelInterface& row : rows) {
        result.append(row.interfaceName);
    }
    return result;
}

// Gives the first row of the type, or null when the model lists none. Null is an expected answer:
// a configuration without Wi-Fi or without Ethernet leaves that row out, so callers test the
// pointer wherever the row may be missing.
const OrbelInterface* row(const NetworksViewModel& model, OrbelInterfaceType type) {
    for (const OrbelInterface& candidate : model.interfaces()) {
        if (candidate.type == type) {
            return &candidate;
        }
    }
    return nullptr;
}

// Keeps the list's order, as names() does, so a comparison fails on a wrong order and on a surplus
// network too.
QStringList ssids(const WifiNetworkListModel* list) {
    QStringList result;
    for (const WifiNetwork& network : list->networks()) {
        result.append(network.ssid);
    }
    return result;
}

// The fakes are declared before the model because members are destroyed in reverse order: the view
// model goes first, while the managers it holds on to still exist.
struct Fixture {
    FakeWifiNetworkManager network;
    FakeDeviceManager device;
    FakeSavedWifiPasswords passwords;
    std::unique_ptr<NetworksViewModel> model;

    // Separate from construction so that a test can first fill the fakes with the state the view
    // model is to find when it starts.
    void make() {
        model = std::make_unique<NetworksViewModel>(network, device, passwords, NetworkConnectTimings{});
    }
};

} // namespace

class TestNetworksViewModel : public QObject {
    Q_OBJECT

private slots:
    void interfaceRows_data();
    void interfaceRows();
    void updatesApplyOneTurnLaterAndNotAfterRelease();
    void networkListUpdateGroupsAroundTheCurrentWifiNetwork();
    void selectionKeepsItsInterfaceType();
    void selectFirstInterfacePrefersConnected();
    void selectingNetworks();
    void forgetReloadsOnlyAfterSuccess();
    void refreshFetchesOnlyTheConnectionWithoutWifi();
};

void TestNetworksViewModel::interfaceRows_data() {
    QTest::addColumn<std::optional<OrbelConfiguration>>("config");
    QTest::addColumn<Connection>("connection");
    QTest::addColumn<QStringList>("connected");
    QTest::addColumn<QStringList>("disconnected");
    QTest::addColumn<QString>("publicIpRow");
    QTest::addColumn<QString>("ethernetMac");
    QTest::addColumn<QString>("haverelImage");

    // Has a public address but no uplink. The rows using it expect that address on the Wi-Fi row,
    // although nothing is connected there.
    Connection none;
    none.publicIp = QStringLiteral("203.0.113.7");
    Connection wifi = wifiConnection(QStringLiteral("Home"));
    Connection wired;
    wired.ethernet =
        WiredConnection{NetworkAddresses{QStringLiteral("192.168.1.9"), QStringLiteral("192.168.1.1")}};
    wired.publicIp = QStringLiteral("203.0.113.8");
    wired.haverelState = HaverelState::connected;
    wired.yorvIp = QStringLiteral("100.64.0.1");
    // Starts as a copy of the Wi-Fi connection, so it keeps that connection's other values; only
    // the wired part and the overlay state are replaced.
    Connection both = wifi;
    both.ethernet = wired.ethernet;
    both.haverelState = HaverelState::disabled;

    const QStringList all{QStringLiteral("Ethernet"), QStringLiteral("Wi-Fi"), QStringLiteral("Haverel")};
    // Without a configuration no interface is ruled out, so all three rows appear, and the
    // Ethernet MAC reads "Unknown" because there is nothing to take it from.
    QTest::newRow("no configuration, nothing connected")
        << std::optional<OrbelConfiguration>() << none << QStringList() << all << QStringLiteral("Wi-Fi")
        << QStringLiteral("Unknown") << QStringLiteral("haverelNotConnected");
    // The two MAC arguments differ so that a mix-up shows: the Ethernet row must carry "bb", not
    // "aa".
    QTest::newRow("Wi-Fi joined") << std::optional<OrbelConfiguration>(configuration(
                                         true, true, QStringLiteral("aa"), QStringLiteral("bb")))
                                  << wifi << QStringList{QStringLiteral("Wi-Fi")}
                                  << QStringList{QStringLiteral("Ethernet"), QStringLiteral("Haverel")}
                                  << QStringLiteral("Wi-Fi") << QStringLiteral("bb")
                                  << QStringLiteral("haverelNotConnected");
    // The first flag of configuration() is off, so Wi-Fi is missing from both lists instead of
    // appearing as disconnected. The overlay counts as a connected interface of its own.
    QTest::newRow("wired, overlay up, no Wi-Fi feature")
        << std::optional<OrbelConfiguration>(configuration(false, true)) << wired
        << QStringList{QStringLiteral("Ethernet"), QStringLiteral("Haverel")} << QStringList()
        << QStringLiteral("Ethernet") << QStringLiteral("Unknown") << QStringLiteral("haverelConnected");
    // With both uplinks the public address belongs to Ethernet alone. A disabled overlay is listed
    // as disconnected but has its own image, different from the one for not connected.
    QTest::newRow("both uplinks, overlay disabled")
        << std::optional<OrbelConfiguration>(configuration(true, true)) << both
        << QStringList{QStringLiteral("Ethernet"), QStringLiteral("Wi-Fi")}
        << QStringList{QStringLiteral("Haverel")} << QStringLiteral("Ethernet") << QStringLiteral("Unknown")
        << QStringLiteral("haverelDisabled");
    // The second flag is off, so there is no Ethernet row and therefore no MAC to expect.
    // interfaceRows() takes its else branch for this case.
    QTest::newRow("Wi-Fi only Orbel")
        << std::optional<OrbelConfiguration>(configuration(true, false)) << none << QStringList()
        << QStringList{QStringLiteral("Wi-Fi"), QStringLiteral("Haverel")} << QStringLiteral("Wi-Fi")
        << QString() << QStringLiteral("haverelNotConnected");
}

void TestNetworksViewModel::interfaceRows() {
    QFETCH(std::optional<OrbelConfiguration>, config);
    QFETCH(Connection, connection);
    Fixture f;
    f.device.config = config;
    f.network.connection = connection;
    // Only an uplink makes the network state connected. All of this is set before make(), so the
    // rows can be checked at once without running the event loop.
    if (connection.wifi || connection.ethernet) {
        f.network.state = NetworkState::connected(connection);
    }
    f.make();

    QTEST(names(f.model->connectedInterfaces()), "connected");
    QTEST(names(f.model->disconnectedInterfaces()), "disconnected");
    // The two list models together must hold as many rows as interfaces(), so a row that is lost
    // or listed twice changes the sum.
    QCOMPARE(f.model->connectedInterfacesModel()->count() + f.model->disconnectedInterfacesModel()->count(),
             f.model->interfaces().size());
    QFETCH(QString, publicIpRow);
    // Compares both ways for each row: the named row must have the public address and the others
    // must not. For "both uplinks", an address on Wi-Fi fails just as a missing one on Ethernet
    // does.
    for (const OrbelInterface& candidate : f.model->interfaces()) {
        QCOMPARE(candidate.publicIp.has_value(), candidate.interfaceName == publicIpRow);
    }
    QFETCH(QString, ethernetMac);
    if (const OrbelInterface* ethernet = row(*f.model, OrbelInterfaceType::ethernet)) {
        QCOMPARE(ethernet->macAddress, std::optional<QString>(ethernetMac));
        QCOMPARE(ethernet->localIp,
                 connection.ethernet ? connection.ethernet->addresses.localIp : std::nullopt);
        // The microsegment address depends only on there being a configuration. It is expected
        // even where the Ethernet MAC reads "Unknown", as in the case with both uplinks.
        QCOMPARE(ethernet->microsegmentMacAddress.has_value(), config.has_value());
    } else {
        QVERIFY(ethernetMac.isEmpty());
    }
    // Neither feature flag removes this row, so it is required in every case, unlike the Ethernet
    // and Wi-Fi rows.
    const OrbelInterface* haverel = row(*f.model, OrbelInterfaceType::haverel);
    QVERIFY(haverel);
    QTEST(haverel->imageName, "haverelImage");
    // A missing Yorv IP becomes the text "N/A" and not an absent value. That is why the detail
    // pane below still has one address row when the overlay is down.
    QCOMPARE(haverel->yorvIp, connection.yorvIp.value_or(QStringLiteral("N/A")));
    QVERIFY(!haverel->macAddress && !haverel->publicIp);
    if (const OrbelInterface* wifiRow = row(*f.model, OrbelInterfaceType::wifi)) {
        QCOMPARE(wifiRow->imageName, connection.wifi ? QStringLiteral("WifiBarsExcellentStrength")
                                                     : QStringLiteral("WifiNotConnected"));
    }

    // The detail pane's address rows: only the present ones, in the fixed order.
    f.model->setSelectedInterface(*haverel);
    const QVariantList rows = f.model->selectedInterfaceMap().value(QStringLiteral("addressRows")).toList();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Yorv IP"));
}

void TestNetworksViewModel::updatesApplyOneTurnLaterAndNotAfterRelease() {
    Fixture f;
    f.make();
    QVERIFY(!f.model->isScanning());
    QSignalSpy scanning(f.model.get(), &NetworksViewModel::isScanningChanged);
    QSignalSpy connected(f.model.get(), &NetworksViewModel::isConnectedChanged);

    // The connection is set before the state is announced, so the fake already answers
    // consistently if it is asked during the update.
    f.network.connection = wifiConnection(QStringLiteral("Home"));
    f.network.setState(NetworkState::connected(f.network.connection));
    f.network.publish(NetworkUpdate::isScanning(true));
    f.network.publish(NetworkUpdate::ipBlocked(BlockedIP{}));
    // Nothing may have changed yet: the three updates are only queued, and a listener called from
    // inside a manager must not see the model move.
    QVERIFY(!f.model->isConnected());
    QCOMPARE(scanning.count(), 0);

    QCoreApplication::processEvents();
    QVERIFY(f.model->isConnected());
    QVERIFY(f.model->isScanning());
    // Three updates were applied in this turn, but the connected flag changed once, so it is
    // announced once.
    QCOMPARE(connected.count(), 1);
    QCOMPARE(names(f.model->connectedInterfaces()), QStringList{QStringLiteral("Wi-Fi")});

    // A configuration update rebuilds the rows; a device-state update is ignored.
    f.device.config = configuration(true, false);
    f.device.listeners().publish(DeviceUpdate::orbelConfiguration(f.device.config));
    f.device.setDeviceState(DeviceState::connectedAuthenticated);
    QCoreApplication::processEvents();
    // This configuration has Wi-Fi but no Ethernet, so the three rows shrink to two: Wi-Fi and
    // Haverel.
    QCOMPARE(f.model->interfaces().size(), 2);

    // Updates queued before the release are dropped with the view model; its listeners are gone.
    f.network.publish(NetworkUpdate::networkAdded());
    f.device.listeners().publish(DeviceUpdate::orbelConfiguration(std::nullopt));
    f.model.reset();
    QCOMPARE(f.network.listeners().size(), 0);
    QCOMPARE(f.device.listeners().size(), 0);
    // Gives the two updates queued above their turn. One that still reached the destroyed view
    // model would run here, so the test passes by getting through this call.
    QCoreApplication::processEvents();
}

void TestNetworksViewModel::networkListUpdateGroupsAroundTheCurrentWifiNetwork() {
    Fixture f;
    f.network.connection = wifiConnection(QStringLiteral("Home"));
    f.make();
    QCOMPARE(f.model->connectedNetworks()->count(), 1); // from the manager's categories at construction

    // The manager's known list holds Office but not Home. So Home, though joined, must not turn up
    // in savedNetworks() below.
    f.network.known = {saved(QStringLiteral("Office"), 2)};
    // One network for each group: Home is joined, Office is known, Cafe with 70 is available and
    // Far with 20 is weak. The joined one comes last, so its group cannot depend on its position.
    f.network.publish(NetworkUpdate::networkList(
        {saved(QStringLiteral("Office"), 2, 80), scanned(QStringLiteral("Cafe"), 70, false),
         scanned(QStringLiteral("Far"), 20), joined(QStringLiteral("Home"))}));
    QCoreApplication::processEvents();
    QCOMPARE(ssids(f.model->connectedNetworks()), QStringList{QStringLiteral("Home")});
    QCOMPARE(ssids(f.model->knownNetworksList()), QStringList{QStringLiteral("Office")});
    QCOMPARE(ssids(f.model->availableNetworks()), QStringList{QStringLiteral("Cafe")});
    QCOMPARE(ssids(f.model->weakNetworks()), QStringList{QStringLiteral("Far")});
    QCOMPARE(ssids(f.model->savedNetworks()), QStringList{QStringLiteral("Office")});
}

void TestNetworksViewModel::selectionKeepsItsInterfaceType() {
    Fixture f;
    f.make();
    // Copies the row, because the update below rebuilds the rows and a pointer into the old ones
    // must not be kept.
    const OrbelInterface before = *row(*f.model, OrbelInterfaceType::wifi);
    f.model->setSelectedInterface(before);

    f.network.connection = wifiConnection(QStringLiteral("Home"));
    f.network.setState(NetworkState::connected(f.network.connection));
    QCoreApplication::processEvents();
    // The selection was made with a disconnected row. It must now show the values of the new Wi-Fi
    // row, not those of the copy passed in.
    QVERIFY(f.model->selectedInterface());
    QVERIFY(f.model->selectedInterface()->connected);
    QCOMPARE(f.model->selectedInterface()->localIp, std::optional<QString>(QStringLiteral("10.0.0.5")));

    // A selection that becomes none is announced after the lists, so its listener may select anew.
    QStringList listedAtSelection;
    QObject::connect(f.model.get(), &NetworksViewModel::selectedInterfaceChanged, f.model.get(), [&] {
        for (const OrbelInterface& listed :
             f.model->connectedInterfaces() + f.model->disconnectedInterfaces()) {
            listedAtSelection.append(listed.interfaceName);
        }
    });
    // Takes Wi-Fi away, so the selected type has no row left and the selection has to end.
    f.device.config = configuration(false, true);
    f.device.listeners().publish(DeviceUpdate::orbelConfiguration(f.device.config));
    QCoreApplication::processEvents();
    QVERIFY(!f.model->selectedInterface());
    QVERIFY(!f.model->hasSelectedInterface());
    // A filled list proves that the signal came and that rows were present at that moment; the
    // next check proves that the Wi-Fi row had already left them.
    QVERIFY(!listedAtSelection.isEmpty());
    QVERIFY(!listedAtSelection.contains(QStringLiteral("Wi-Fi")));
}

void TestNetworksViewModel::selectFirstInterfacePrefersConnected() {
    Fixture f;
    f.make();
    // Nothing is connected, so the choice falls to the first disconnected row, which is Ethernet.
    f.model->selectFirstInterface();
    QCOMPARE(f.model->selectedInterface()->interfaceName, QStringLiteral("Ethernet"));

    // The uplink stays disconnected and only the overlay comes up, which is enough to make Haverel
    // the one connected row. An update alone must not move the selection there; a new call to
    // selectFirstInterface() does.
    f.network.connection.haverelState = HaverelState::connected;
    f.network.setState(NetworkState::disconnected());
    QCoreApplication::processEvents();
    QCOMPARE(f.model->selectedInterface()->interfaceName, QStringLiteral("Ethernet")); // carried over
    f.model->selectFirstInterface();
    QCOMPARE(f.model->selectedInterface()->interfaceName, QStringLiteral("Haverel"));
}

void TestNetworksViewModel::selectingNetworks() {
    Fixture f;
    f.make();
    // The notifier is shared by the whole process, so the spy is created before the first
    // selection and counts only what this test causes.
    QSignalSpy clicked(&ConnectedNetworkNotifier::shared(),
                       &ConnectedNetworkNotifier::connectedNetworkClicked);
    QSignalSpy selection(f.model.get(), &NetworksViewModel::selectedNetworkChanged);

    // A connect view model exists before any selection, without a network, and reading it again
    // gives the same object.
    NetworkConnectViewModel* first = f.model->connectViewModel();
    QVERIFY(first && !first->hasNetwork());
    QCOMPARE(f.model->connectViewModel(), first);

    // Selecting a joined network reports a click each time, also for the same network twice, and
    // leaves the connect view model alone because there is nothing to join.
    f.model->setSelectedNetwork(joined(QStringLiteral("Home")));
    f.model->setSelectedNetwork(joined(QStringLiteral("Home")));
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(f.model->connectViewModel(), first);

    f.model->selectNetwork(QVariant::fromValue(scanned(QStringLiteral("Cafe"))));
    NetworkConnectViewModel* cafe = f.model->connectViewModel();
    QVERIFY(cafe != first);
    QCOMPARE(cafe->ssid(), QStringLiteral("Cafe"));
    f.model->setSelectedNetwork(scanned(QStringLiteral("Cafe")));
    // From here on the old pointer serves only for comparison and must not be dereferenced, since
    // the view model has moved on to another object.
    QVERIFY(f.model->connectViewModel() != cafe); // the same network again: a fresh one

    NetworkConnectViewModel* last = f.model->connectViewModel();
    f.model->clearSelectedNetwork();
    // Clearing the selection keeps the last connect view model, so whatever still shows it does
    // not lose it.
    QCOMPARE(f.model->connectViewModel(), last);
    // Each call counts, repeated or not: two for Home, two for Cafe and one for the clearing make
    // five. The clicks stay at two, because scanned networks and clearing report none.
    QCOMPARE(selection.count(), 5);
    QCOMPARE(clicked.count(), 2);
}

void TestNetworksViewModel::forgetReloadsOnlyAfterSuccess() {
    Fixture f;
    f.network.known = {saved(QStringLiteral("Home"), 1), saved(QStringLiteral("Office"), 2)};
    f.make();
    QSignalSpy loading(f.model.get(), &NetworksViewModel::isLoadingChanged);

    // Holds the request at the gate, so that the loading flag can be seen while the work is under
    // way; without it the call could finish before the check.
    f.network.forgetGate = std::make_shared<CallGate>();
    f.network.knownAfterForget = {saved(QStringLiteral("Office"), 2)};
    f.model->forgetNetwork(f.model->knownNetworks().first());
    QVERIFY(f.model->isLoading());
    f.network.forgetGate->open();
    QTRY_VERIFY(!f.model->isLoading());
    QCOMPARE(ssids(f.model->savedNetworks()), QStringList{QStringLiteral("Office")});

    f.network.forgetGate.reset();
    f.network.forgetError = std::make_exception_ptr(std::runtime_error("refused"));
    f.network.knownAfterForget = {};
    // Drops the signals of the first call, so the count of two below is the second call alone:
    // loading on, then off again, despite the error.
    loading.clear();
    f.model->forgetNetwork(QVariant::fromValue(saved(QStringLiteral("Office"), 2)));
    QTRY_COMPARE(loading.count(), 2);
    QVERIFY(!f.model->isLoading());
    // Office is still known after the refused call: one entry, not the none that the scripted
    // answer would leave.
    QCOMPARE(f.model->knownNetworks().size(), 1);
    QCOMPARE(f.network.calls, (QStringList{QStringLiteral("forget Home"), QStringLiteral("forget Office")}));
}

void TestNetworksViewModel::refreshFetchesOnlyTheConnectionWithoutWifi() {
    Fixture f;
    f.make();
    f.model->refresh();
    // Set on the fake without publishing an update, so refresh() has to ask the device manager for
    // the configuration at each call.
    f.device.config = configuration(true, true);
    f.model->refresh();
    f.device.config = configuration(false, true);
    f.model->refresh();
    // A missing configuration is treated like one with Wi-Fi: the first two calls do a full
    // refresh and only the third, without Wi-Fi, fetches the connection.
    QTRY_COMPARE(f.network.calls, (QStringList{QStringLiteral("refresh"), QStringLiteral("refresh"),
                                               QStringLiteral("fetchConnection")}));
}

ORBEL_TEST_MAIN(TestNetworksViewModel)
#include "tst_networksviewmodel.moc"
