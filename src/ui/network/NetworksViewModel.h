#pragma once

#include "Connection.h"
#include "DeviceManagerRef.h"
#include "DeviceUpdate.h"
#include "ListenerList.h"
#include "NetworkCategories.h"
#include "NetworkConnectTimings.h"
#include "NetworkConnectViewModel.h"
#include "NetworkUpdate.h"
#include "OrbelInterface.h"
#include "OrbelInterfaceListModel.h"
#include "OrbelMacAddresses.h"
#include "WifiNetwork.h"
#include "WifiNetworkListModel.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

class INetworkManager;
class IDeviceManager;
class ISavedWifiPasswords;

// What the network screens show of the Orbel's uplink: its connection, its saved and visible Wi-Fi
// networks by category, one row per interface (Ethernet, Wi-Fi, Haverel) for the Networks tab, and
// the user's network actions. Follows both managers while it lives: every update it uses is applied
// one event-loop turn later (also when it arrives on this thread), the others are ignored, and
// nothing is applied once it is gone.
//
// Each write of selectedNetwork acts at once: the connected network posts the process-wide
// "connected network clicked" notice; any other network gets a new connect view model.
class NetworksViewModel : public QObject, public Listener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window and the first-run flow with the managers")

    Q_PROPERTY(bool hasSelectedNetwork READ hasSelectedNetwork NOTIFY selectedNetworkChanged)
    Q_PROPERTY(QVariant selectedNetwork READ selectedNetworkValue NOTIFY selectedNetworkChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool hasWiredConnection READ hasWiredConnection NOTIFY hasWiredConnectionChanged)
    Q_PROPERTY(bool hasWifiFeature READ hasWifiFeature NOTIFY interfacesChanged)
    Q_PROPERTY(WifiNetworkListModel* connectedNetworks READ connectedNetworks CONSTANT)
    Q_PROPERTY(WifiNetworkListModel* knownNetworksList READ knownNetworksList CONSTANT)
    Q_PROPERTY(WifiNetworkListModel* availableNetworks READ availableNetworks CONSTANT)
    Q_PROPERTY(WifiNetworkListModel* weakNetworks READ weakNetworks CONSTANT)
    Q_PROPERTY(WifiNetworkListModel* savedNetworks READ savedNetworks CONSTANT)
    Q_PROPERTY(OrbelInterfaceListModel* connectedInterfaces READ connectedInterfacesModel CONSTANT)
    Q_PROPERTY(OrbelInterfaceListModel* disconnectedInterfaces READ disconnectedInterfacesModel CONSTANT)
    Q_PROPERTY(QVariantMap selectedInterface READ selectedInterfaceMap NOTIFY selectedInterfaceChanged)
    Q_PROPERTY(bool hasSelectedInterface READ hasSelectedInterface NOTIFY selectedInterfaceChanged)
    Q_PROPERTY(NetworkConnectViewModel* connectViewModel READ connectViewModel NOTIFY connectViewModelChanged)

public:
    // The managers are not owned and must outlive the view model (the device manager is followed
    // when it is a QObject). Saved Wi-Fi passwords come from the keyring unless given.
    NetworksViewModel(INetworkManager& networkManager, IDeviceManager& deviceManager,
                      QObject* parent = nullptr);
    NetworksViewModel(INetworkManager& networkManager, IDeviceManager& deviceManager,
                      ISavedWifiPasswords& savedPasswords, NetworkConnectTimings connectTimings,
                      QObject* parent = nullptr);
    ~NetworksViewModel() override;

    // Published state.
    const std::optional<WifiNetwork>& selectedNetwork() const { return selectedNetwork_; }
    void setSelectedNetwork(const std::optional<WifiNetwork>& network);
    bool hasSelectedNetwork() const { return selectedNetwork_.has_value(); }
    QVariant selectedNetworkValue() const;
    bool isLoading() const { return isLoading_; }
    const Connection& connection() const { return connection_; }
    const QList<WifiNetwork>& knownNetworks() const { return knownNetworks_; }
    bool isScanning() const { return isScanning_; }
    bool isConnected() const { return isConnected_; }
    bool hasWiredConnection() const { return hasWiredConnection_; }
    const NetworkCategories& categorizedNetworkList() const { return categorizedNetworkList_; }
    const QList<OrbelInterface>& interfaces() const { return interfaces_; }
    const std::optional<OrbelInterface>& selectedInterface() const { return selectedInterface_; }
    void setSelectedInterface(const std::optional<OrbelInterface>& interface);
    bool hasSelectedInterface() const { return selectedInterface_.has_value(); }
    QList<OrbelInterface> connectedInterfaces() const;
    QList<OrbelInterface> disconnectedInterfaces() const;
    const std::optional<OrbelMacAddresses>& macAddresses() const { return macAddresses_; }
    // False only when the Orbel's configuration says it has no Wi-Fi.
    bool hasWifiFeature() const;

    // Made on the first read without a network; replaced by each selection of a network that is
    // not the connected one.
    NetworkConnectViewModel* connectViewModel();

    WifiNetworkListModel* connectedNetworks() const { return connectedNetworks_; }
    WifiNetworkListModel* knownNetworksList() const { return knownNetworksList_; }
    WifiNetworkListModel* availableNetworks() const { return availableNetworks_; }
    WifiNetworkListModel* weakNetworks() const { return weakNetworks_; }
    WifiNetworkListModel* savedNetworks() const { return savedNetworks_; }
    OrbelInterfaceListModel* connectedInterfacesModel() const { return connectedInterfacesModel_; }
    OrbelInterfaceListModel* disconnectedInterfacesModel() const { return disconnectedInterfacesModel_; }
    // The selected interface's fields for the detail pane (absent texts are left out); empty
    // without a selection.
    QVariantMap selectedInterfaceMap() const;

    // For the views: a network or interface value from a list row (its "network" or "interface").
    Q_INVOKABLE void selectNetwork(const QVariant& network);
    Q_INVOKABLE void clearSelectedNetwork() { setSelectedNetwork(std::nullopt); }
    Q_INVOKABLE void selectInterface(const QVariant& interface);
    // The first connected interface, else the first disconnected one, else none.
    Q_INVOKABLE void selectFirstInterface();
    Q_INVOKABLE void forgetNetwork(const QVariant& network);

    // The user's choice of listing Wi-Fi networks in the menu while the Orbel has a wired uplink
    // (false until first written), read and written through at each use.
    Q_INVOKABLE bool showWifiNetworksWhenEthernetConnected() const;
    Q_INVOKABLE void setShowWifiNetworksWhenEthernetConnected(bool value);

    void refreshConnectionState();
    void updateInterfaces();
    void forgetNetwork(const WifiNetwork& network);
    // Refreshes everything, or only the connection for an Orbel without Wi-Fi.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void disconnect();

signals:
    void selectedNetworkChanged();
    void isLoadingChanged();
    void connectionChanged();
    void knownNetworksChanged();
    void isScanningChanged();
    void isConnectedChanged();
    void hasWiredConnectionChanged();
    void categorizedNetworkListChanged();
    void selectedInterfaceChanged();
    void interfacesChanged();
    void macAddressesChanged();
    void connectViewModelChanged();

private:
    void registerListeners();
    void handleNetworkUpdate(const NetworkUpdate& update);
    void handleDeviceUpdate(const DeviceUpdate& update);
    void setCategorizedNetworkList(const NetworkCategories& categories);
    void setKnownNetworks(const QList<WifiNetwork>& networks);
    void setIsLoading(bool value);
    void updateInterfaceLists();
    void connectToSelectedNetwork();
    void replaceConnectViewModel(const std::optional<WifiNetwork>& network);
    QCoro::Task<> runForget(WifiNetwork network);
    QCoro::Task<> runRefresh(bool connectionOnly);
    QCoro::Task<> runDisconnect();

    INetworkManager& networkManager_;
    DeviceManagerRef deviceManager_;
    IDeviceManager* registeredWith_ = nullptr;
    ISavedWifiPasswords& savedPasswords_;
    NetworkConnectTimings connectTimings_;

    std::optional<WifiNetwork> selectedNetwork_;
    bool isLoading_ = false;
    Connection connection_;
    QList<WifiNetwork> knownNetworks_;
    bool isScanning_ = true;
    bool isConnected_ = false;
    bool hasWiredConnection_ = false;
    NetworkCategories categorizedNetworkList_;
    QList<OrbelInterface> interfaces_;
    std::optional<OrbelInterface> selectedInterface_;
    std::optional<OrbelMacAddresses> macAddresses_;
    NetworkConnectViewModel* connectViewModel_ = nullptr;

    WifiNetworkListModel* connectedNetworks_;
    WifiNetworkListModel* knownNetworksList_;
    WifiNetworkListModel* availableNetworks_;
    WifiNetworkListModel* weakNetworks_;
    WifiNetworkListModel* savedNetworks_;
    OrbelInterfaceListModel* connectedInterfacesModel_;
    OrbelInterfaceListModel* disconnectedInterfacesModel_;
};
