#pragma once

// Doubles for the join dialogs' tests: a network manager whose joins wait for a gate and then
// succeed or throw what the test scripted, and a store of saved Wi-Fi passwords.

#include "CallGate.h"
#include "ISavedWifiPasswords.h"
#include "ShellFakes.h"

#include <QCoroSignal>
#include <QHash>

#include <memory>
#include <stdexcept>

class JoinNetworkManager : public FakeNetworkManager {
public:
    std::shared_ptr<CallGate> gate; // a join waits for it when set
    std::exception_ptr failure;     // thrown by the next joins when set
    QStringList passwords;          // the password of each join, in order

    QCoro::Task<> connect(WifiNetwork network, std::optional<QString> password) override {
        calls << QStringLiteral("connect(%1)").arg(network.ssid);
        passwords << password.value_or(QStringLiteral("<none>"));
        co_await finish();
    }
    QCoro::Task<> connectToHiddenNetwork(QString ssid, std::optional<QString> password) override {
        calls << QStringLiteral("connectToHiddenNetwork(%1)").arg(ssid);
        passwords << password.value_or(QStringLiteral("<none>"));
        co_await finish();
    }

private:
    QCoro::Task<> finish() {
        const std::shared_ptr<CallGate> held = gate;
        const std::exception_ptr thrown = failure;
        if (held && !held->isOpen()) {
            co_await qCoro(held.get(), &CallGate::opened);
        } else {
            co_await ShellFakes::laterTurn();
        }
        if (thrown) {
            std::rethrow_exception(thrown);
        }
    }
};

class FakeSavedPasswords : public ISavedWifiPasswords {
public:
    QHash<QString, QString> saved;
    QStringList lookups; // "has <ssid>", "read <ssid>"

    QCoro::Task<bool> hasSavedWifiPassword(QString ssid) override {
        lookups << QStringLiteral("has ") + ssid;
        const bool kept = saved.contains(ssid);
        co_await ShellFakes::laterTurn();
        co_return kept;
    }
    QCoro::Task<QString> savedWifiPassword(QString ssid) override {
        lookups << QStringLiteral("read ") + ssid;
        const std::optional<QString> kept =
            saved.contains(ssid) ? std::optional(saved.value(ssid)) : std::nullopt;
        co_await ShellFakes::laterTurn();
        if (!kept) {
            throw std::runtime_error("no saved password");
        }
        co_return QString(*kept);
    }
};
