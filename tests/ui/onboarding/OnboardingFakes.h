#pragma once

#include "CallGate.h"
#include "DeviceManagerStub.h"
#include "NetworkManagerStub.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorosignal.h>

#include <exception>
#include <memory>
#include <stdexcept>

// A device manager for the first-run flow: the configuration a test sets, and sign-in requests that
// answer with a scripted token or error, optionally held until the test opens the gate.
class OnboardingDeviceFake : public QObject, public DeviceManagerStub {
public:
    struct AccountRequest {
        QString tokenID, token;
        std::optional<QString> nickname;
        QString computerName, operatingSystem;
    };

    DeviceState state{DeviceState::connectedNotAuthenticated};
    std::optional<OrbelConfiguration> config;

    QString tokenAnswer = QStringLiteral("token-1");
    std::exception_ptr tokenError, accountError;
    // When set, each sign-in request waits for it to open.
    std::shared_ptr<CallGate> gate;
    QStringList requestedEmails;
    QList<AccountRequest> accountRequests;

    ~OnboardingDeviceFake() override { *alive_ = false; }

    void hold() { gate = std::make_shared<CallGate>(); }
    void release() {
        const std::shared_ptr<CallGate> held = std::exchange(gate, nullptr);
        if (held) {
            held->open();
        }
    }

    DeviceState deviceState() const override { return state; }
    void setDeviceState(const DeviceState& newState) override { state = newState; }
    std::optional<OrbelConfiguration> configuration() const override { return config; }

    QCoro::Task<QString> requestSignInToken(QString email) override {
        requestedEmails.append(email);
        const std::shared_ptr<bool> alive = alive_;
        co_await waitForGate();
        if (!*alive) {
            throw std::runtime_error("the device manager is gone");
        }
        if (tokenError) {
            std::rethrow_exception(tokenError);
        }
        const QString answer = tokenAnswer;
        co_return answer;
    }
    QCoro::Task<> createAccount(QString tokenID, QString token, std::optional<QString> nickname,
                                QString computerName, QString operatingSystem) override {
        accountRequests.append({tokenID, token, nickname, computerName, operatingSystem});
        const std::shared_ptr<bool> alive = alive_;
        co_await waitForGate();
        if (!*alive) {
            throw std::runtime_error("the device manager is gone");
        }
        if (accountError) {
            std::rethrow_exception(accountError);
        }
    }

private:
    // A request held at the gate may resume after its test ended and this fake was destroyed.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    QCoro::Task<> waitForGate() {
        const std::shared_ptr<CallGate> held = gate;
        if (held && !held->isOpen()) {
            co_await qCoro(held.get(), &CallGate::opened);
        }
    }
};

// A network manager whose uplink state and captive-portal mode a test sets and publishes.
class OnboardingNetworkFake : public NetworkManagerStub {
public:
    NetworkState state;
    CaptivePortalMode portal = CaptivePortalMode::inactive;
    Connection connection = Connection::empty();
    // What fetchConnection() sets the portal mode to, or a failure.
    CaptivePortalMode portalAfterFetch = CaptivePortalMode::inactive;
    bool failFetch = false;
    int fetchCalls = 0;

    void publishState(NetworkState next) {
        const NetworkState old = state;
        state = next;
        listeners_.publish(NetworkUpdate::networkState(next, old));
    }
    void publishPortal(CaptivePortalMode mode) {
        portal = mode;
        listeners_.publish(NetworkUpdate::captivePortalMode(mode));
    }

    NetworkState networkState() const override { return state; }
    Connection currentConnection() const override { return connection; }
    CaptivePortalMode captivePortalMode() const override { return portal; }
    QCoro::Task<Connection> fetchConnection() override {
        ++fetchCalls;
        if (failFetch) {
            throw std::runtime_error("fetch failed");
        }
        portal = portalAfterFetch;
        const Connection copy = connection;
        co_return copy;
    }
};
