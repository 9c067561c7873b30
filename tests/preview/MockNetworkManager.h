#pragma once

#include "INetworkManager.h"
#include "MockNetworkTimings.h"

#include <QObject>

// A network manager for previews of the network screens: canned networks, a scan that always
// finds the same eight, connection attempts that succeed after a fixed wait (with the preview
// password, or none), and the same updates as the real network manager. Only tests and the
// screen gallery link it.
class MockNetworkManager : public QObject, public INetworkManager {
    Q_OBJECT

public:
    // The only password that connect() accepts.
    static QString previewPassword();
    // The eight access points that every scan finds, in this order.
    static QList<AccessPoint> cannedScanResult();
    // The uplink that joining `network` produces.
    static Connection cannedWifiConnection(const WifiNetwork& network);

    explicit MockNetworkManager(MockNetworkTimings timings = {}, QObject* parent = nullptr);

    NetworkState networkState() const override { return networkState_; }
    bool isScanningForNetworks() const override { return isScanningForNetworks_; }
    QList<WifiNetwork> availableNetworks() const override { return availableNetworks_; }
    QList<WifiNetwork> knownNetworks() const override { return knownNetworks_; }
    Connection currentConnection() const override { return currentConnection_; }
    CaptivePortalMode captivePortalMode() const override { return captivePortalMode_; }
    QList<NetworkWarning> networkWarnings() const override { return networkWarnings_; }
    QList<BlockedIP> blockedIPs() const override { return blockedIPs_; }
    Policies policies() const override { return policies_; }
    ListenerList<NetworkUpdate>& listeners() override { return listeners_; }

    void reset() override {}
    QCoro::Task<> refresh() override;
    QCoro::Task<Connection> fetchConnection() override;
    QCoro::Task<> connect(WifiNetwork network, std::optional<QString> password) override;
    QCoro::Task<> initiateConnection(WifiNetwork network, bool forgetOnFailure) override;
    QCoro::Task<> connectToHiddenNetwork(QString ssid, std::optional<QString> password) override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<> forgetNetwork(WifiNetwork network) override;
    QCoro::Task<QList<BlockedIP>> fetchBlockedIPs() override;
    QCoro::Task<Policies> fetchPolicies() override;
    QCoro::Task<APIWhois> lookUpIP(QString ip) override;

private:
    void setNetworkState(NetworkState state);
    // Connected with the current connection when it has an uplink, else disconnected.
    void setStateFromConnection();
    // Queues the network-list rebuild; dropped when the double is gone by then.
    void scheduleNetworkListRebuild();
    void rebuildNetworkList();

    MockNetworkTimings timings_;
    NetworkState networkState_;
    bool isScanningForNetworks_ = false;
    QList<WifiNetwork> availableNetworks_;
    QList<AccessPoint> availableAccessPoints_;
    QList<WifiNetwork> knownNetworks_;
    Connection defaultConnection_ = Connection::empty();
    Connection currentConnection_ = Connection::empty();
    CaptivePortalMode captivePortalMode_ = CaptivePortalMode::inactive;
    QList<NetworkWarning> networkWarnings_;
    QList<BlockedIP> blockedIPs_;
    Policies policies_{true};
    ListenerList<NetworkUpdate> listeners_;
};
