/*
 * Mirrors the network manager's state into list models, interface rows and selections for the
 * networks views. The constructor reads the current state once and then registers listeners; later
 * updates are queued to the event loop, where they mostly read the managers again. Interface rows
 * are rebuilt from connection_ and the device configuration, so connection_ has to be refreshed
 * before them. Choosing a network either announces a click on the connected one or replaces the
 * connect view model. Forget, refresh and disconnect run as coroutines whose exceptions end inside
 * them.
 */
#include "NetworksViewModel.h"

#include "ConnectedNetworkNotifier.h"
#include "IDeviceManager.h"
#include "INetworkManager.h"
#include "ISavedWifiPasswords.h"
#include "NamelessSsid.h"
#include "NetworkConnectViewModel.h"
#include "OrbelInterfaceListModel.h"
#include "UserSettingsManager.h"
#include "WifiNetworkListModel.h"

#include <QPointer>

#include <algorithm>
#include <iterator>

namespace {

QString haverelImageName(HaverelState state) {
    switch (state) {
    case HaverelState::connected:
        return QStringLiteral("haverelConnected");
    case HaverelState::disabled:
        return QStringLiteral("haverelDisabled");
    default:
        return QStringLiteral("haverelNotConnected");
    }
}

// The member pointer picks which address to read, so one function serves Ethernet and Wi-Fi. A
// missing record and a missing address both give "Unknown", so the result is never empty and the
// MAC row is shown even before a configuration is there.
std::optional<QString> macOrUnknown(const std::optional<OrbelMacAddresses>& record,
                                    std::optional<QString> OrbelMacAddresses::*field) {
    if (record && (*record).*field) {
        return (*record).*field;
    }
    return QStringLiteral("Unknown");
}

// Unlike the MAC address this has no placeholder: without a record it stays empty.
std::optional<QString> microsegment(const std::optional<OrbelMacAddresses>& record) {
    return record ? std::optional<QString>(record->microsegment) : std::nullopt;
}

} // namespace

NetworksViewModel::NetworksViewModel(INetworkManager& networkManager, IDeviceManager& deviceManager,
                                     QObject* parent)
    : NetworksViewModel(networkManager, deviceManager, ISavedWifiPasswords::keyring(), {}, parent) {}

NetworksViewModel::NetworksViewModel(INetworkManager& networkManager, IDeviceManager& deviceManager,
                                     ISavedWifiPasswords& savedPasswords,
                                     NetworkConnectTimings connectTimings, QObject* parent)
    : QObject(parent)
    , networkManager_(networkManager)
    , deviceManager_(&deviceManager)
    , savedPasswords_(savedPasswords)
    , connectTimings_(connectTimings)
    , categorizedNetworkList_(NetworkCategories::empty())
    , connectedNetworks_(new WifiNetworkListModel(this))
    , knownNetworksList_(new WifiNetworkListModel(this))
    , availableNetworks_(new WifiNetworkListModel(this))
    , weakNetworks_(new WifiNetworkListModel(this))
    , savedNetworks_(new WifiNetworkListModel(this))
    , connectedInterfacesModel_(new OrbelInterfaceListModel(this))
    , disconnectedInterfacesModel_(new OrbelInterfaceListModel(this)) {
    // The order matters: refreshConnectionState() fills connection_, which updateInterfaces()
    // reads, and the listeners come last so that no update meets a model without its first state.
    isScanning_ = networkManager_.isScanningForNetworks();
    connection_ = networkManager_.currentConnection();
    setCategorizedNetworkList(networkManager_.networkCategories());
    setKnownNetworks(networkManager_.knownNetworks());
    refreshConnectionState();
    updateInterfaces();
    registerListeners();
}

NetworksViewModel::~NetworksViewModel() {
    networkManager_.removeListener(*this);
    // The device manager pointer can be null by now, or differ from the one the listener was added
    // to; only the same manager is asked to remove it.
    if (IDeviceManager* manager = deviceManager_.get(); manager && manager == registeredWith_) {
        manager->removeListener(*this);
    }
}

void NetworksViewModel::registerListeners() {
    QPointer<NetworksViewModel> self(this);
    networkManager_.addListener(*this, [self](const NetworkUpdate& update) {
        if (self) {
            self->handleNetworkUpdate(update);
        }
    });
    if (IDeviceManager* manager = deviceManager_.get()) {
        registeredWith_ = manager;
        manager->addListener(*this, [self](const DeviceUpdate& update) {
            if (self) {
                self->handleDeviceUpdate(update);
            }
        });
    }
}

void NetworksViewModel::handleNetworkUpdate(const NetworkUpdate& update) {
    QPointer<NetworksViewModel> self(this);
    // Queues a block to this object's event loop and runs it only if the model still exists then.
    // A block gets the model as its argument, so it needs no pointer of its own.
    const auto later = [self](auto block) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, block] {
                if (self) {
                    block(*self);
                }
            },
            Qt::QueuedConnection);
    };
    switch (update.kind()) {
    case NetworkUpdate::Kind::networkState:
        later([](NetworksViewModel& model) {
            // The connection comes first because updateInterfaces() builds its rows from it.
            model.refreshConnectionState();
            model.setCategorizedNetworkList(model.networkManager_.networkCategories());
            model.setKnownNetworks(model.networkManager_.knownNetworks());
            model.updateInterfaces();
        });
        break;
    case NetworkUpdate::Kind::isScanning: {
        // Copied now, because the update is only a reference and may be gone when the queued block
        // runs.
        const bool scanning = *update.flag();
        later([scanning](NetworksViewModel& model) {
            model.isScanning_ = scanning;
            emit model.isScanningChanged();
        });
        break;
    }
    case NetworkUpdate::Kind::networkList: {
        const QList<WifiNetwork> networks = *update.networkList();
        later([networks](NetworksViewModel& model) {
            // The update carries only the list, so the connected network is taken from the current
            // connection. On a wired link alone there is no Wi-Fi entry, and the categories are
            // made without a connected network.
            const Connection current = model.networkManager_.currentConnection();
            model.setCategorizedNetworkList(NetworkCategories::make(
                current.wifi ? std::optional<WifiNetwork>(current.wifi->network) : std::nullopt, networks));
            model.setKnownNetworks(model.networkManager_.knownNetworks());
        });
        break;
    }
    case NetworkUpdate::Kind::networkAdded:
        later(
            [](NetworksViewModel& model) { model.setKnownNetworks(model.networkManager_.knownNetworks()); });
        break;
    // These kinds change nothing kept here. They are named instead of caught by a default, so that
    // a compiler which checks switches can point out a new kind.
    case NetworkUpdate::Kind::ipBlocked:
    case NetworkUpdate::Kind::captivePortalMode:
    case NetworkUpdate::Kind::forwardingUpdated:
    case NetworkUpdate::Kind::networkWarningsUpdated:
        break;
    }
}

void NetworksViewModel::handleDeviceUpdate(const DeviceUpdate& update) {
    // The interface rows depend on the configuration for their features and MAC addresses; other
    // device updates do not touch them.
    if (update.kind() != DeviceUpdate::Kind::orbelConfiguration) {
        return;
    }
    QPointer<NetworksViewModel> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) {
                self->updateInterfaces();
            }
        },
        Qt::QueuedConnection);
}

void NetworksViewModel::refreshConnectionState() {
    // Whether it is connected comes from the state, the details from the current connection. The
    // signals follow their own field one by one, so a handler of isConnectedChanged still sees the
    // previous connection_.
    isConnected_ = networkManager_.networkState().kind() == NetworkState::Kind::connected;
    emit isConnectedChanged();
    connection_ = networkManager_.currentConnection();
    emit connectionChanged();
    hasWiredConnection_ = connection_.ethernet.has_value();
    emit hasWiredConnectionChanged();
}

void NetworksViewModel::setCategorizedNetworkList(const NetworkCategories& categories) {
    categorizedNetworkList_ = categories;
    // The list model takes a list, so the one optional network becomes a list of one or none; an
    // empty list clears the earlier row.
    connectedNetworks_->setNetworks(categories.connected ? QList<WifiNetwork>{*categories.connected}
                                                         : QList<WifiNetwork>{});
    knownNetworksList_->setNetworks(categories.known);
    availableNetworks_->setNetworks(categories.unknownStrong);
    weakNetworks_->setNetworks(categories.unknownWeak);
    emit categorizedNetworkListChanged();
}

void NetworksViewModel::setKnownNetworks(const QList<WifiNetwork>& networks) {
    // The full list is kept here, nameless networks included; only the model for the sheet is
    // filtered.
    knownNetworks_ = networks;
    // The sheet lists what a person can read, as every network list does.
    QList<WifiNetwork> named;
    std::copy_if(networks.cbegin(), networks.cend(), std::back_inserter(named),
                 [](const WifiNetwork& network) { return !isNamelessSsid(network.ssid); });
    savedNetworks_->setNetworks(named);
    emit knownNetworksChanged();
}

void NetworksViewModel::setIsLoading(bool value) {
    isLoading_ = value;
    emit isLoadingChanged();
}

bool NetworksViewModel::hasWifiFeature() const {
    const IDeviceManager* manager = deviceManager_.get();
    const std::optional<OrbelConfiguration> configuration = manager ? manager->configuration() : std::nullopt;
    // An unknown configuration counts as having Wi-Fi, so nothing is hidden or skipped before the
    // configuration arrives. updateInterfaces() follows the same rule.
    return !configuration || configuration->features.wifi;
}

void NetworksViewModel::updateInterfaces() {
    const IDeviceManager* manager = deviceManager_.get();
    const std::optional<OrbelConfiguration> configuration = manager ? manager->configuration() : std::nullopt;
    macAddresses_ =
        configuration ? std::optional<OrbelMacAddresses>(configuration->info.macAddresses) : std::nullopt;
    emit macAddressesChanged();

    // There is one public address, and a wired link claims it. With Ethernet and Wi-Fi both up,
    // the Ethernet row shows it and the Wi-Fi row does not; without a wired link it goes to the
    // Wi-Fi row.
    const bool wired = connection_.ethernet.has_value();
    QList<OrbelInterface> rows;
    // A feature removes its row only when a configuration says it is absent. No configuration
    // gives three rows; one with ethernet false and wifi true gives Wi-Fi and Haverel.
    if (!configuration || configuration->features.ethernet) {
        OrbelInterface row;
        row.type = OrbelInterfaceType::ethernet;
        row.interfaceName = QStringLiteral("Ethernet");
        row.imageName = wired ? QStringLiteral("wiredConnection") : QStringLiteral("wiredNotConnected");
        row.connected = wired;
        row.publicIp = wired ? connection_.publicIp : std::nullopt;
        if (connection_.ethernet) {
            row.localIp = connection_.ethernet->addresses.localIp;
            row.routerIp = connection_.ethernet->addresses.routerIp;
        }
        row.macAddress = macOrUnknown(macAddresses_, &OrbelMacAddresses::ethernet);
        row.microsegmentMacAddress = microsegment(macAddresses_);
        rows.append(row);
    }
    if (!configuration || configuration->features.wifi) {
        OrbelInterface row;
        row.type = OrbelInterfaceType::wifi;
        row.interfaceName = QStringLiteral("Wi-Fi");
        row.imageName = wirelessStatusImageName(connection_.wifi);
        row.connected = connection_.wifi.has_value();
        row.publicIp = wired ? std::nullopt : connection_.publicIp;
        if (connection_.wifi) {
            row.localIp = connection_.wifi->addresses.localIp;
            row.routerIp = connection_.wifi->addresses.routerIp;
        }
        row.macAddress = macOrUnknown(macAddresses_, &OrbelMacAddresses::wifi);
        row.microsegmentMacAddress = microsegment(macAddresses_);
        rows.append(row);
    }
    // This row depends on no feature flag, so the list is never empty. Its address falls back to
    // "N/A", which keeps the address line visible.
    OrbelInterface haverel;
    haverel.type = OrbelInterfaceType::haverel;
    haverel.interfaceName = QStringLiteral("Haverel");
    haverel.imageName = haverelImageName(connection_.haverelState);
    haverel.connected = connection_.haverelState == HaverelState::connected;
    haverel.yorvIp = connection_.yorvIp.value_or(QStringLiteral("N/A"));
    rows.append(haverel);

    // The rows are new values, so the selection is found again by type and takes on the fresh
    // addresses. If Wi-Fi was selected and its row is gone, no match is found and the selection is
    // cleared.
    std::optional<OrbelInterface> selection;
    if (selectedInterface_) {
        for (const OrbelInterface& row : rows) {
            if (row.type == selectedInterface_->type) {
                selection = row;
                break;
            }
        }
    }
    // The lists first, so a listener of the selection finds them up to date.
    interfaces_ = rows;
    emit interfacesChanged();
    updateInterfaceLists();
    setSelectedInterface(selection);
}

QList<OrbelInterface> NetworksViewModel::connectedInterfaces() const {
    // Read from the list model, so the answer is current only after updateInterfaceLists() has
    // run.
    return connectedInterfacesModel_->rows();
}

QList<OrbelInterface> NetworksViewModel::disconnectedInterfaces() const {
    return disconnectedInterfacesModel_->rows();
}

void NetworksViewModel::updateInterfaceLists() {
    QList<OrbelInterface> connected;
    QList<OrbelInterface> disconnected;
    for (const OrbelInterface& row : interfaces_) {
        (row.connected ? connected : disconnected).append(row);
    }
    connectedInterfacesModel_->setRows(connected);
    disconnectedInterfacesModel_->setRows(disconnected);
}

void NetworksViewModel::setSelectedInterface(const std::optional<OrbelInterface>& interface) {
    selectedInterface_ = interface;
    emit selectedInterfaceChanged();
}

void NetworksViewModel::selectInterface(const QVariant& interface) {
    // A variant that holds no interface, such as an invalid one, clears the selection.
    if (interface.canConvert<OrbelInterface>()) {
        setSelectedInterface(interface.value<OrbelInterface>());
    } else {
        setSelectedInterface(std::nullopt);
    }
}

void NetworksViewModel::selectFirstInterface() {
    const QList<OrbelInterface> connected = connectedInterfaces();
    const QList<OrbelInterface> disconnected = disconnectedInterfaces();
    // A connected row wins over a disconnected one, whatever their order in interfaces_. With
    // Ethernet down and only Wi-Fi up, Wi-Fi is chosen.
    if (!connected.isEmpty()) {
        setSelectedInterface(connected.first());
    } else if (!disconnected.isEmpty()) {
        setSelectedInterface(disconnected.first());
    } else {
        setSelectedInterface(std::nullopt);
    }
}

QVariantMap NetworksViewModel::selectedInterfaceMap() const {
    if (!selectedInterface_) {
        return {};
    }
    const OrbelInterface& row = *selectedInterface_;
    QVariantMap map{
        {QStringLiteral("type"), int(row.type)},
        {QStringLiteral("kind"), row.type == OrbelInterfaceType::wifi       ? QStringLiteral("wifi")
                                 : row.type == OrbelInterfaceType::ethernet ? QStringLiteral("ethernet")
                                                                            : QStringLiteral("haverel")},
        {QStringLiteral("interfaceName"), row.interfaceName},
        {QStringLiteral("imageName"), row.imageName},
        {QStringLiteral("connected"), row.connected},
    };
    QVariantList addresses;
    // Adds a line only for an address that is present, in the order of the calls below. An
    // Ethernet row without a link has no public address, so its "Public IP" line is left out
    // rather than shown blank.
    const auto add = [&addresses](const QString& title, const std::optional<QString>& value) {
        if (value) {
            addresses.append(
                QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("value"), *value}});
        }
    };
    add(QStringLiteral("Public IP"), row.publicIp);
    add(QStringLiteral("Local IP"), row.localIp);
    add(QStringLiteral("Router IP"), row.routerIp);
    add(QStringLiteral("Yorv IP"), row.yorvIp);
    add(QStringLiteral("MAC Address"), row.macAddress);
    map.insert(QStringLiteral("addressRows"), addresses);
    return map;
}

QVariant NetworksViewModel::selectedNetworkValue() const {
    return selectedNetwork_ ? QVariant::fromValue(*selectedNetwork_) : QVariant();
}

void NetworksViewModel::setSelectedNetwork(const std::optional<WifiNetwork>& network) {
    selectedNetwork_ = network;
    // Done before the signal, so a handler of selectedNetworkChanged already finds the connect
    // view model made for the new network.
    connectToSelectedNetwork();
    emit selectedNetworkChanged();
}

void NetworksViewModel::selectNetwork(const QVariant& network) {
    if (network.canConvert<WifiNetwork>()) {
        setSelectedNetwork(network.value<WifiNetwork>());
    } else {
        setSelectedNetwork(std::nullopt);
    }
}

void NetworksViewModel::connectToSelectedNetwork() {
    if (!selectedNetwork_) {
        return;
    }
    // There is nothing to join on the connected network: the click is only announced, and the
    // present connect view model stays.
    if (selectedNetwork_->connectedAccessPoint) {
        ConnectedNetworkNotifier::shared().postConnectedNetworkClicked();
        return;
    }
    replaceConnectViewModel(selectedNetwork_);
}

NetworkConnectViewModel* NetworksViewModel::connectViewModel() {
    if (!connectViewModel_) {
        // Made on the first read, which is not a change that readers need to hear of.
        connectViewModel_ = new NetworkConnectViewModel(&networkManager_, std::nullopt, savedPasswords_,
                                                        connectTimings_, this);
    }
    return connectViewModel_;
}

void NetworksViewModel::replaceConnectViewModel(const std::optional<WifiNetwork>& network) {
    // The new model is in place and announced before the old one goes, and deleteLater() keeps the
    // old one alive until control is back in the event loop. If the old one is still waiting for a
    // join, its coroutine finds the model gone and drops the outcome.
    NetworkConnectViewModel* old = connectViewModel_;
    connectViewModel_ =
        new NetworkConnectViewModel(&networkManager_, network, savedPasswords_, connectTimings_, this);
    emit connectViewModelChanged();
    if (old) {
        old->deleteLater();
    }
}

void NetworksViewModel::forgetNetwork(const QVariant& network) {
    if (network.canConvert<WifiNetwork>()) {
        forgetNetwork(network.value<WifiNetwork>());
    }
}

void NetworksViewModel::forgetNetwork(const WifiNetwork& network) {
    runForget(network);
}

// The network is taken by value, because a reference to the caller's object could dangle after the
// first suspension.
QCoro::Task<> NetworksViewModel::runForget(WifiNetwork network) {
    QPointer<NetworksViewModel> self(this);
    INetworkManager* manager = &networkManager_;
    setIsLoading(true);
    bool succeeded = true;
    try {
        co_await manager->forgetNetwork(network);
    } catch (...) {
        succeeded = false;
    }
    if (!self) {
        co_return;
    }
    // After a failure the list stays as it was, but loading ends either way, so the view does not
    // stay busy.
    if (succeeded) {
        self->setKnownNetworks(manager->knownNetworks());
    }
    self->setIsLoading(false);
}

bool NetworksViewModel::showWifiNetworksWhenEthernetConnected() const {
    return UserSettingsManager::shared().showWifiNetworksWhenEthernetConnected();
}

void NetworksViewModel::setShowWifiNetworksWhenEthernetConnected(bool value) {
    UserSettingsManager::shared().setShowWifiNetworksWhenEthernetConnected(value);
}

void NetworksViewModel::refresh() {
    // Without Wi-Fi there are no networks to list, so only the connection is fetched. An unknown
    // configuration leads to the full refresh.
    runRefresh(!hasWifiFeature());
}

QCoro::Task<> NetworksViewModel::runRefresh(bool connectionOnly) {
    INetworkManager* manager = &networkManager_;
    // A failure is dropped here and changes nothing in the model. Nothing after the wait touches
    // this object, so no QPointer is needed.
    try {
        if (connectionOnly) {
            co_await manager->fetchConnection();
        } else {
            co_await manager->refresh();
        }
    } catch (...) {
    }
}

void NetworksViewModel::disconnect() {
    runDisconnect();
}

QCoro::Task<> NetworksViewModel::runDisconnect() {
    INetworkManager* manager = &networkManager_;
    // No state is set here: the views change when the manager reports a new network state to the
    // listener.
    try {
        co_await manager->disconnect();
    } catch (...) {
    }
}
