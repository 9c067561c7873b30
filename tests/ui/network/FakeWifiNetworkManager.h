#pragma once

#include "CallGate.h"
#include "NetworkManagerStub.h"

#include <QStringList>

#include <qcoro/qcorosignal.h>

#include <exception>
#include <memory>

// A network manager whose state a test sets and whose joins, forgets and refreshes answer with what
// the test scripted: success, a thrown error, or a hold until the test opens the gate. Records
// each call ("connect Cafe password", "initiate Home keep", "forget Home", "refresh",
// "fetchConnection", "disconnect").
class FakeWifiNetworkManager : public NetworkManagerStub {
public:
    NetworkState state;
    bool scanning = false;
    QList<WifiNetwork> available;
    QList<WifiNetwork> known;
    Connection connection;

    QStringList calls;
    std::exception_ptr joinError, forgetError;
    std::shared_ptr<CallGate> gate;       // when set, joins wait for it
    std::shared_ptr<CallGate> forgetGate; // when set, forgets wait for it
    QList<WifiNetwork> knownAfterForget;

    void publish(const NetworkUpdate& update) { listeners_.publish(update); }
    // Sets the state and tells the listeners, as the network manager does.
    void setState(const NetworkState& newState) {
        const NetworkState old = state;
        state = newState;
        publish(NetworkUpdate::networkState(newState, old));
    }

    NetworkState networkState() const override { return state; }
    bool isScanningForNetworks() const override { return scanning; }
    QList<WifiNetwork> availableNetworks() const override { return available; }
    QList<WifiNetwork> knownNetworks() const override { return known; }
    Connection currentConnection() const override { return connection; }

    QCoro::Task<> refresh() override {
        calls.append(QStringLiteral("refresh"));
        co_return;
    }
    QCoro::Task<Connection> fetchConnection() override {
        calls.append(QStringLiteral("fetchConnection"));
        co_return Connection(connection);
    }
    QCoro::Task<> connect(WifiNetwork network, std::optional<QString> password) override {
        calls.append(
            QStringLiteral("connect %1 %2").arg(network.ssid, password.value_or(QStringLiteral("<none>"))));
        co_await finish(gate, joinError);
    }
    QCoro::Task<> initiateConnection(WifiNetwork network, bool forgetOnFailure) override {
        calls.append(
            QStringLiteral("initiate %1 %2")
                .arg(network.ssid, forgetOnFailure ? QStringLiteral("forget") : QStringLiteral("keep")));
        co_await finish(gate, joinError);
    }
    QCoro::Task<> disconnect() override {
        calls.append(QStringLiteral("disconnect"));
        co_return;
    }
    QCoro::Task<> forgetNetwork(WifiNetwork network) override {
        calls.append(QStringLiteral("forget ") + network.ssid);
        co_await finish(forgetGate, forgetError);
        known = knownAfterForget;
    }

private:
    static QCoro::Task<> finish(std::shared_ptr<CallGate> held, std::exception_ptr error) {
        if (held && !held->isOpen()) {
            co_await qCoro(held.get(), &CallGate::opened);
        }
        if (error) {
            std::rethrow_exception(error);
        }
    }
};
