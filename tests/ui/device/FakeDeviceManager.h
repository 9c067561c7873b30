#pragma once

#include "CallGate.h"
#include "DeviceManagerStub.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <exception>
#include <functional>
#include <memory>

// A device manager whose state, configuration and users a test sets, and whose operations answer
// with what the test scripted: a value, a thrown error, or a hold until the test opens the gate.
// A QObject (without signals of its own) so that the view models' weak reference can follow it.
class FakeDeviceManager : public QObject, public DeviceManagerStub {
public:
    DeviceState state{DeviceState::connectedAuthenticated};
    std::optional<OrbelConfiguration> config;
    QList<User> cachedUsers;
    std::optional<User> cachedCurrent;

    // Scripted answers; an exception_ptr, when set, is thrown instead.
    std::optional<QString> uploadAnswer;
    std::optional<User> currentUserAnswer;
    QList<User> usersAnswer;
    std::exception_ptr uploadError, currentUserError, usersError, deleteError, actionError;
    // When set, every operation waits for the gate first.
    std::shared_ptr<CallGate> gate;

    int uploadCalls = 0, deleteCalls = 0, refreshCalls = 0;
    QStringList actions; // "reboot", "erase", "factoryReset:<code>"

    DeviceState deviceState() const override { return state; }
    void setDeviceState(const DeviceState& newState) override {
        const DeviceState old = state;
        state = newState;
        listeners_.publish(DeviceUpdate::deviceState(newState, old));
    }
    std::optional<OrbelConfiguration> configuration() const override { return config; }
    QList<User> computers() const override { return cachedUsers; }
    std::optional<User> currentComputer() const override { return cachedCurrent; }

    QCoro::Task<std::optional<User>> fetchCurrentUser() override {
        co_await hold();
        rethrow(currentUserError);
        co_return std::optional<User>(currentUserAnswer);
    }
    QCoro::Task<> deleteComputer(QString id) override {
        ++deleteCalls;
        lastDeleted = id;
        co_await hold();
        rethrow(deleteError);
    }
    QCoro::Task<QList<User>> refreshComputers() override {
        ++refreshCalls;
        co_await hold();
        rethrow(usersError);
        co_return QList<User>(usersAnswer);
    }
    QCoro::Task<> factoryReset(QString token) override {
        actions.append(QStringLiteral("factoryReset:") + token);
        co_await hold();
        rethrow(actionError);
    }
    QCoro::Task<> eraseDevice() override {
        actions.append(QStringLiteral("erase"));
        co_await hold();
        rethrow(actionError);
    }
    QCoro::Task<> rebootDevice() override {
        actions.append(QStringLiteral("reboot"));
        co_await hold();
        rethrow(actionError);
    }
    QCoro::Task<std::optional<QString>> uploadDeviceLogs() override {
        ++uploadCalls;
        co_await hold();
        rethrow(uploadError);
        co_return std::optional<QString>(uploadAnswer);
    }

    QString lastDeleted;

private:
    QCoro::Task<> hold() {
        const std::shared_ptr<CallGate> held = gate;
        if (held && !held->isOpen()) {
            co_await qCoro(held.get(), &CallGate::opened);
        }
    }
    static void rethrow(const std::exception_ptr& error) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
};
