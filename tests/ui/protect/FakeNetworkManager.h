#pragma once

#include "CallGate.h"
#include "INetworkManager.h"
#include "NetworkManagerError.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <stdexcept>

// A network manager whose blocked-address list the test sets, and whose fetches and lookups
// succeed, fail or wait behind a gate, as the test asks.
class FakeNetworkManager : public INetworkManager {
public:
    QList<BlockedIP> blocked;
    ListenerList<NetworkUpdate> listenerList;

    int fetchBlockedCount = 0;
    int fetchPoliciesCount = 0;
    bool failFetches = false;
    // While set, each fetch of the blocked addresses waits for it to open.
    std::unique_ptr<CallGate> fetchGate;

    QStringList lookedUp;
    std::optional<APIWhois> whois; // none: the lookup fails
    std::unique_ptr<CallGate> lookupGate;

    void holdFetches() { fetchGate = std::make_unique<CallGate>(); }
    void releaseFetches() {
        std::unique_ptr<CallGate> gate = std::move(fetchGate);
        gate->open();
        gate.release()->deleteLater();
    }
    void holdLookups() { lookupGate = std::make_unique<CallGate>(); }
    void releaseLookups() {
        std::unique_ptr<CallGate> gate = std::move(lookupGate);
        gate->open();
        gate.release()->deleteLater();
    }
    void publish(const NetworkUpdate& update) { listenerList.publish(update); }

    NetworkState networkState() const override { return {}; }
    bool isScanningForNetworks() const override { return false; }
    QList<WifiNetwork> availableNetworks() const override { return {}; }
    QList<WifiNetwork> knownNetworks() const override { return {}; }
    Connection currentConnection() const override { return {}; }
    CaptivePortalMode captivePortalMode() const override { return {}; }
    QList<NetworkWarning> networkWarnings() const override { return {}; }
    QList<BlockedIP> blockedIPs() const override { return blocked; }
    Policies policies() const override { return {}; }
    ListenerList<NetworkUpdate>& listeners() override { return listenerList; }

    void reset() override {}
    QCoro::Task<> refresh() override { co_return; }
    QCoro::Task<Connection> fetchConnection() override { co_return Connection{}; }
    QCoro::Task<> connect(WifiNetwork, std::optional<QString>) override { co_return; }
    QCoro::Task<> initiateConnection(WifiNetwork, bool) override { co_return; }
    QCoro::Task<> connectToHiddenNetwork(QString, std::optional<QString>) override { co_return; }
    QCoro::Task<> disconnect() override { co_return; }
    QCoro::Task<> forgetNetwork(WifiNetwork) override { co_return; }

    QCoro::Task<QList<BlockedIP>> fetchBlockedIPs() override {
        ++fetchBlockedCount;
        if (fetchGate) {
            co_await qCoro(fetchGate.get(), &CallGate::opened);
        }
        if (failFetches) {
            throw std::runtime_error("fetch failed");
        }
        QList<BlockedIP> copy = blocked;
        co_return copy;
    }
    QCoro::Task<Policies> fetchPolicies() override {
        ++fetchPoliciesCount;
        if (failFetches) {
            throw std::runtime_error("fetch failed");
        }
        co_return Policies{};
    }
    QCoro::Task<APIWhois> lookUpIP(QString ip) override {
        lookedUp.append(ip);
        if (lookupGate) {
            co_await qCoro(lookupGate.get(), &CallGate::opened);
        }
        if (!whois) {
            throw std::runtime_error("lookup failed");
        }
        APIWhois copy = *whois;
        co_return copy;
    }
};
