#pragma once

#include "IAPIClient.h"
#include "INetworkManager.h"
#include "ISessionRenewal.h"
#include "ISocketManager.h"
#include "ListenerList.h"
#include "NetworkManagerTimings.h"

#include <QDateTime>
#include <QObject>

#include <memory>
#include <optional>

// Holds what the system knows of the Orbel's uplink, follows the event channel, and scans,
// joins, leaves and forgets networks through the API client. Lives on the main thread; every
// update is published synchronously to the listener records, in order.
//
// A request the Orbel refuses for its session (401) goes to the session renewal (the device
// manager's): sent once more when the session is renewed, an action as well as a read (the Orbel
// refused it before doing anything); a second refusal reaches the caller.
class NetworkManager : public QObject, public INetworkManager, public Listener {
    Q_OBJECT

public:
    // The blocked addresses kept: the newest ones, so a long run's alerts cannot grow the list
    // without bound.
    static constexpr qsizetype maxBlockedIPs = 10000;

    // Registers with the socket manager's listener records; publishes nothing. The session
    // renewal is not owned and must outlive the manager; without one a refused session reaches the
    // caller.
    NetworkManager(std::shared_ptr<IAPIClient> apiClient, std::shared_ptr<ISocketManager> socketManager,
                   NetworkManagerTimings timings = {}, ISessionRenewal* sessionRenewal = nullptr);
    // Resets (publishing as reset() does) and removes its records from the socket manager.
    ~NetworkManager() override;

    NetworkState networkState() const override { return networkState_; }
    bool isScanningForNetworks() const override { return isScanningForNetworks_; }
    QList<WifiNetwork> availableNetworks() const override { return availableNetworks_; }
    QList<WifiNetwork> knownNetworks() const override { return knownNetworks_; }
    Connection currentConnection() const override { return currentConnection_; }
    CaptivePortalMode captivePortalMode() const override { return captivePortalMode_; }
    QList<NetworkWarning> networkWarnings() const override { return networkWarnings_; }
    QList<BlockedIP> blockedIPs() const override { return blockedIPs_; }
    Policies policies() const override { return policies_; }
    QList<AccessPoint> availableAccessPoints() const { return availableAccessPoints_; }
    QDateTime sessionStartDate() const { return sessionStartDate_; }

    ListenerList<NetworkUpdate>& listeners() override { return listeners_; }

    void reset() override;
    QCoro::Task<> refresh() override;
    QCoro::Task<Connection> fetchConnection() override;
    // Reloads the saved networks and publishes networkAdded; throws the API client's error.
    QCoro::Task<> fetchKnownNetworks();
    // Asks the Orbel to scan, unless access points are held and the last scan is recent.
    QCoro::Task<> scanForNetworks();
    QCoro::Task<> connect(WifiNetwork network, std::optional<QString> password) override;
    QCoro::Task<> initiateConnection(WifiNetwork network, bool forgetOnFailure) override;
    QCoro::Task<> connectToHiddenNetwork(QString ssid, std::optional<QString> password) override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<> forgetNetwork(WifiNetwork network) override;
    QCoro::Task<QList<BlockedIP>> fetchBlockedIPs() override;
    QCoro::Task<Policies> fetchPolicies() override;
    QCoro::Task<APIWhois> lookUpIP(QString ip) override;

    void handleSocketUpdate(const SocketUpdate& update);
    void handleDeviceAlert(const DeviceAlert& alert);
    void addNetworkWarning(NetworkWarning warning);
    void removeNetworkWarning(NetworkWarning warning);

    // Queues one rebuild of the network list on this object's thread; each call leads to its own.
    void scheduleNetworkListRebuild();

private:
    // Assignments with their observers: each publishes what its change means.
    void setNetworkState(NetworkState state, NetworkUpdate::Cause cause = NetworkUpdate::Cause::orbel);
    void setCaptivePortalMode(CaptivePortalMode mode);
    void setScanning(bool scanning);
    void setAvailableAccessPoints(QList<AccessPoint> accessPoints);
    void setAvailableNetworks(QList<WifiNetwork> networks);
    void setCurrentConnection(Connection connection,
                              NetworkUpdate::Cause cause = NetworkUpdate::Cause::orbel);

    void applyConnectionMessage(const Connection& connection);
    void rebuildAvailableNetworks();

    // Sends a request to the Orbel; a refusal of its session is answered by the session renewal
    // (sent once more once renewed). Once the user is signed out, the refusal is thrown.
    template <typename T> QCoro::Task<T> renewingSession(std::function<QCoro::Task<T>()> send);
    QCoro::Task<QList<WifiNetwork>> readSavedNetworks();

    // The four fetches of a refresh, side by side; each one's failure is logged and dropped.
    QCoro::Task<> runRefreshFetches();
    // Replaces knownNetworks silently; throws the API client's error.
    QCoro::Task<> loadSavedNetworks();

    std::shared_ptr<IAPIClient> apiClient_;
    std::shared_ptr<ISocketManager> socketManager_;
    NetworkManagerTimings timings_;
    ISessionRenewal* sessionRenewal_;

    ListenerList<NetworkUpdate> listeners_;
    std::optional<QDateTime> lastScanRequestDate_; // none: the distant past
    QDateTime sessionStartDate_;
    NetworkState networkState_;
    bool isScanningForNetworks_ = true;
    CaptivePortalMode captivePortalMode_ = CaptivePortalMode::inactive;
    QList<AccessPoint> availableAccessPoints_;
    QList<WifiNetwork> availableNetworks_;
    QList<WifiNetwork> knownNetworks_;
    Connection currentConnection_ = Connection::empty();
    QList<NetworkWarning> networkWarnings_;
    QList<BlockedIP> blockedIPs_;
    Policies policies_{true};
};
