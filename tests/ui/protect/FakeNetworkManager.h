#pragma once

#include "CallGate.h"
#include "NetworkManagerError.h"
#include "NetworkManagerStub.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <stdexcept>

// A network manager whose blocked-address list the test sets, and whose fetches and lookups
// succeed, fail or wait behind a gate, as the test asks.
class FakeNetworkManager : public NetworkManagerStub {
public:
    QList<BlockedIP> blocked;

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
    void publish(const NetworkUpdate& update) { listeners_.publish(update); }

    QList<BlockedIP> blockedIPs() const override { return blocked; }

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
