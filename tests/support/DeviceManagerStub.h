#pragma once

#include "IDeviceManager.h"

// A device manager that knows nothing and does nothing: disconnected, no configuration, no device
// users; every operation ends at once with an empty result. Test doubles derive from it and
// override only what their test looks at.
class DeviceManagerStub : public IDeviceManager {
public:
    DeviceState deviceState() const override { return DeviceState::disconnected; }
    void setDeviceState(const DeviceState&) override {}
    std::optional<OrbelConfiguration> configuration() const override { return std::nullopt; }
    QList<User> computers() const override { return {}; }
    std::optional<User> currentComputer() const override { return std::nullopt; }
    SoftwareUpdateState softwareUpdateState() const override { return SoftwareUpdateState::none; }
    void setSoftwareUpdateState(SoftwareUpdateState) override {}
    ListenerList<DeviceUpdate>& listeners() override { return listeners_; }
    void rediscoverDevice() override {}

    QCoro::Task<std::optional<User>> fetchCurrentUser() override { co_return std::nullopt; }
    QCoro::Task<QString> requestSignInToken(QString) override { co_return QString(); }
    QCoro::Task<> createAccount(QString, QString, std::optional<QString>, QString, QString) override {
        co_return;
    }
    QCoro::Task<> deleteComputer(QString) override { co_return; }
    QCoro::Task<QList<User>> refreshComputers() override { co_return QList<User>(); }
    QCoro::Task<> signOut() override { co_return; }
    QCoro::Task<> factoryReset(QString) override { co_return; }
    QCoro::Task<> eraseDevice() override { co_return; }
    QCoro::Task<> rebootDevice() override { co_return; }
    QCoro::Task<std::optional<QString>> uploadDeviceLogs() override { co_return std::nullopt; }

protected:
    ListenerList<DeviceUpdate> listeners_;
};
