#pragma once

#include "INetworkManager.h"

// A network manager that knows nothing and does nothing: no uplink, no networks, no blocks; every
// operation ends at once with an empty result. Test doubles derive from it and override only what
// their test looks at.
class NetworkManagerStub : public INetworkManager {
public:
    NetworkState networkState() const override { return {}; }
    bool isScanningForNetworks() const override { return false; }
    QList<WifiNetwork> availableNetworks() const override { return {}; }
    QList<WifiNetwork> knownNetworks() const override { return {}; }
    Connection currentConnection() const override { return {}; }
    CaptivePortalMode captivePortalMode() const override { return CaptivePortalMode::inactive; }
    QList<NetworkWarning> networkWarnings() const override { return {}; }
    QList<BlockedIP> blockedIPs() const override { return {}; }
    Policies policies() const override { return {}; }
    ListenerList<NetworkUpdate>& listeners() override { return listeners_; }

    void reset() override {}
    QCoro::Task<> refresh() override { co_return; }
    QCoro::Task<Connection> fetchConnection() override { co_return Connection(); }
    QCoro::Task<> connect(WifiNetwork, std::optional<QString>) override { co_return; }
    QCoro::Task<> initiateConnection(WifiNetwork, bool) override { co_return; }
    QCoro::Task<> connectToHiddenNetwork(QString, std::optional<QString>) override { co_return; }
    QCoro::Task<> disconnect() override { co_return; }
    QCoro::Task<> forgetNetwork(WifiNetwork) override { co_return; }
    QCoro::Task<QList<BlockedIP>> fetchBlockedIPs() override { co_return QList<BlockedIP>(); }
    QCoro::Task<Policies> fetchPolicies() override { co_return Policies(); }
    QCoro::Task<APIWhois> lookUpIP(QString) override { co_return APIWhois(); }

protected:
    ListenerList<NetworkUpdate> listeners_;
};
