// Gallery states of the Networks and Discovery tabs, the Wi-Fi screens and the connect sheet, over
// fake managers.
#include "GalleryState.h"

#include "DiscoverySettingsViewModel.h"
#include "FakeDeviceManager.h"
#include "FakeSavedWifiPasswords.h"
#include "FakeWifiNetworkManager.h"
#include "NetworkConnectViewModel.h"
#include "NetworkManagerError.h"
#include "NetworkTestData.h"
#include "NetworksViewModel.h"
#include "SystemNetworkingFixture.h"
#include "UserSettingsManager.h"

#include <QQuickItem>

using namespace NetworkTestData;

namespace {

// The fakes of one state, deleted with it; their view models (children) go first.
struct Fakes : QObject {
    FakeWifiNetworkManager network;
    FakeDeviceManager device;
    FakeSavedWifiPasswords passwords;
    // C++ destroys the members before the QObject base deletes its children, so without this the
    // view models would still exist after the fakes they work on were gone.
    ~Fakes() override { qDeleteAll(children()); }
};

// The owner deletes the fakes, so the returned reference is valid only as long as the owner lives.
// Each call makes a new set, and what one state scripts does not reach another.
Fakes& fakes(QObject& owner, bool wired = false) {
    auto* made = new Fakes;
    made->setParent(&owner);
    FakeWifiNetworkManager& network = made->network;
    network.connection = wifiConnection(QStringLiteral("Home"));
    network.connection.haverelState = HaverelState::connected;
    network.connection.yorvIp = QStringLiteral("100.64.12.7");
    if (wired) {
        network.connection.ethernet =
            WiredConnection{NetworkAddresses{QStringLiteral("192.168.1.23"), QStringLiteral("192.168.1.1")}};
    }
    // Made last from the connection, so that the state includes the Haverel details and any wired
    // uplink set above.
    network.state = NetworkState::connected(network.connection);
    // The names cover what a row has to display: percent escapes, markup with a right-to-left
    // override, a percent sign that starts no escape, and a text wider than the row. The levels
    // run from 80 down to 22 but are not listed in that order.
    network.available = {
        joined(QStringLiteral("Home")),
        saved(QStringLiteral("Office"), 2, 58),
        scanned(QStringLiteral("Caf%C3%A9 Lumi%C3%A8re"), 80, false),
        scanned(QStringLiteral("Neighbour 5G"), 67),
        scanned(QStringLiteral("<b>x</b> \u202Eevil"), 52),
        scanned(QStringLiteral("50% off"), 41),
        scanned(QStringLiteral("A very long network name that goes on and on and on until it "
                               "no longer fits in its row at all"),
                22)};
    // "Home" and "Office" keep the ids they have in the scan, 1 and 2. The third network is saved
    // but not in the scan, as one out of range would be.
    network.known = {saved(QStringLiteral("Home"), 1), saved(QStringLiteral("Office"), 2),
                     saved(QStringLiteral("Grandma's \U0001F3E1"), 3)};
    // A join waits at this gate until it is opened; a state that needs a result resets it before
    // connecting.
    network.gate = std::make_shared<CallGate>();
    made->device.config =
        configuration(true, true, QStringLiteral("a4:5e:60:01:02:03"), QStringLiteral("a4:5e:60:01:02:04"));
    return *made;
}

// The fakes become the model's parent, so their destructor deletes the model while they are still
// whole.
NetworksViewModel* networksModel(QObject&, Fakes& made) {
    return new NetworksViewModel(made.network, made.device, made.passwords, NetworkConnectTimings{}, &made);
}

// The key "model" has to stay as it is, because selectInterface() reads the property of that name
// from the root item.
QVariantMap settingsState(QObject& owner, bool wired = false) {
    Fakes& made = fakes(owner, wired);
    return {{QStringLiteral("model"), QVariant::fromValue(networksModel(owner, made))}};
}

// Selects the named interface once the tab is shown (showing it selects the first connected one),
// as a click in its list does.
std::function<void(QObject&)> selectInterface(const QString& interfaceName) {
    // The name is captured by value because the callback runs after this function has returned.
    // When no row has that name, the selection stays as it was.
    return [interfaceName](QObject& root) {
        auto* model = root.property("model").value<NetworksViewModel*>();
        for (const OrbelInterface& row : model->interfaces()) {
            if (row.interfaceName == interfaceName) {
                model->selectInterface(QVariant::fromValue(row));
            }
        }
    };
}

// The connect sheet for "Neighbour 5G", in the state `prepare` leaves it.
QVariantMap sheetState(QObject& owner, const std::function<void(Fakes&, NetworkConnectViewModel&)>& prepare) {
    Fakes& made = fakes(owner);
    made.passwords.passwords.insert(QStringLiteral("Neighbour 5G"), QStringLiteral("saved-password"));
    auto* model = new NetworkConnectViewModel(&made.network, scanned(QStringLiteral("Neighbour 5G"), 67),
                                              made.passwords, NetworkConnectTimings{}, &made);
    // Runs once the model and the saved password exist, so a state can script the fakes first and
    // then start the join itself.
    prepare(made, *model);
    return {{QStringLiteral("model"), QVariant::fromValue(model)}};
}

// The registrations are built during static initialization, so the fakes and models are made
// inside the callbacks, when a state is prepared.
const GalleryRegistration wifiPane({
    .folder = "network",
    .state = "NetworksWifi",
    .qmlFile = "NetworkSettingsTab.qml",
    .prepare = [](QObject& owner) { return settingsState(owner); },
    .ready = selectInterface(QStringLiteral("Wi-Fi")),
    .settleMs = 1000,
});
const GalleryRegistration ethernetPane({
    .folder = "network",
    .state = "NetworksEthernet",
    .qmlFile = "NetworkSettingsTab.qml",
    // The option is shown on, whatever the settings of the home the gallery runs in hold.
    .prepare =
        [](QObject& owner) {
            // The settings manager is shared, and nothing here turns the option off again, so it
            // also holds for states prepared later.
            UserSettingsManager::shared().setShowWifiNetworksWhenEthernetConnected(true);
            return settingsState(owner, true);
        },
    .ready = selectInterface(QStringLiteral("Ethernet")),
});
// Needs no wired uplink: fakes() gives each connection a Haverel state and address.
const GalleryRegistration haverelPane({
    .folder = "network",
    .state = "NetworksHaverel",
    .qmlFile = "NetworkSettingsTab.qml",
    .prepare = [](QObject& owner) { return settingsState(owner); },
    .ready = selectInterface(QStringLiteral("Haverel")),
});

const GalleryRegistration sheetForm({
    .folder = "network",
    .state = "ConnectSheetForm",
    .qmlFile = "ConnectSheet.qml",
    .prepare =
        [](QObject& owner) {
            // "short" has five characters, fewer than the eight a WPA passphrase needs, and
            // connect() is not called, so the sheet stays on its form.
            return sheetState(owner, [](Fakes&, NetworkConnectViewModel& model) {
                model.setPassword(QStringLiteral("short"));
            });
        },
});
const GalleryRegistration sheetError({
    .folder = "network",
    .state = "ConnectSheetError",
    .qmlFile = "ConnectSheet.qml",
    .prepare =
        [](QObject& owner) {
            return sheetState(owner, [](Fakes& made, NetworkConnectViewModel& model) {
                // Without a gate the fake goes straight to the scripted error; with a closed one
                // it would wait and never reach it. Both have to be set before connect().
                made.network.gate.reset();
                // The sheet sends only a password of an accepted length: the Orbel then fails to join.
                made.network.joinError = std::make_exception_ptr(
                    NetworkManagerError::cannotConnectToNetwork(QStringLiteral("Neighbour 5G")));
                model.setPassword(QStringLiteral("12345678"));
                model.connect();
            });
        },
});
const GalleryRegistration sheetConnecting({
    .folder = "network",
    .state = "ConnectSheetConnecting",
    .qmlFile = "ConnectSheet.qml",
    .prepare =
        [](QObject& owner) {
            // The gate from fakes() stays closed, so the join is recorded and then waits, which
            // keeps the sheet in progress.
            return sheetState(owner, [](Fakes&, NetworkConnectViewModel& model) {
                model.setPassword(QStringLiteral("12345678"));
                model.connect();
            });
        },
});
const GalleryRegistration sheetComplete({
    .folder = "network",
    .state = "ConnectSheetComplete",
    .qmlFile = "ConnectSheet.qml",
    .prepare =
        [](QObject& owner) {
            // With neither gate nor error, the fake's join returns at once and counts as a
            // success.
            return sheetState(owner, [](Fakes& made, NetworkConnectViewModel& model) {
                made.network.gate.reset();
                model.setPassword(QStringLiteral("12345678"));
                model.connect();
            });
        },
});

const GalleryRegistration savedNetworks({
    .folder = "network",
    .state = "SavedNetworks",
    .qmlFile = "SavedNetworks.qml",
    .prepare =
        [](QObject& owner) {
            return QVariantMap{
                {QStringLiteral("model"), QVariant::fromValue(networksModel(owner, fakes(owner)))}};
        },
});
const GalleryRegistration onboardingWifi({
    .folder = "network",
    .state = "OnboardingWifi",
    .qmlFile = "OnboardingNetworks.qml",
    .prepare =
        [](QObject& owner) {
            // This QML file takes the model as "viewModel", unlike the tabs and sheets, which take
            // it as "model".
            return QVariantMap{
                {QStringLiteral("viewModel"), QVariant::fromValue(networksModel(owner, fakes(owner)))}};
        },
});
const GalleryRegistration onboardingWired({
    .folder = "network",
    .state = "OnboardingWired",
    .qmlFile = "OnboardingNetworks.qml",
    .prepare =
        [](QObject& owner) {
            // The wired flag adds an Ethernet uplink beside the joined "Home", so both are present
            // at once.
            return QVariantMap{
                {QStringLiteral("viewModel"), QVariant::fromValue(networksModel(owner, fakes(owner, true)))}};
        },
});

struct DiscoveryFakes : QObject {
    SystemNetworkingFixture fixture;
    // Deletes the view model before the fixture it works on, for the same reason as in Fakes.
    ~DiscoveryFakes() override { qDeleteAll(children()); }
};

const GalleryRegistration discovery({
    .folder = "network",
    .state = "Discovery",
    .qmlFile = "DiscoveryTab.qml",
    .prepare =
        [](QObject& owner) {
            auto* made = new DiscoveryFakes;
            made->setParent(&owner);
            using F = SystemNetworkingFixture;
            NetworkService orbel =
                F::service(QStringLiteral("Yorv Tarnic Orbel"), QStringLiteral("192.168.61.1"));
            // The computer's own address, in the same network as the router 192.168.61.1.
            orbel.interface.ipAddress = QStringLiteral("192.168.61.23");
            NetworkService off = F::service(QStringLiteral("Hotel \"Lobby\""), std::nullopt, true);
            off.interface.isEnabled = false;
            // Four cases side by side: a service with the Orbel's router, two without a router
            // that are not switched off here, and a disabled one whose name contains quotes. The
            // list is filled before the model is built over the manager.
            made->fixture.services->services = {
                orbel, F::service(QStringLiteral("Wired connection 1"), std::nullopt),
                F::service(QStringLiteral("Home Wi-Fi"), std::nullopt, true), off};
            return QVariantMap{{QStringLiteral("model"), QVariant::fromValue(new DiscoverySettingsViewModel(
                                                             *made->fixture.manager, {}, made))}};
        },
});

} // namespace
