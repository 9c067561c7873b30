// The device manager's actions on the Orbel itself: reset, erase, reboot and log upload.
#include "DeviceManager.h"
#include "IAPIClient.h"

#include <QPointer>

QCoro::Task<> DeviceManager::factoryReset(QString token) {
    const QPointer<DeviceManager> self(this);
    const std::optional<ResetTimeout> reply = co_await resultOrSignOut(apiClient_->manualReset(token));
    if (self && reply) {
        settleAfterReset(*reply);
    }
}

QCoro::Task<> DeviceManager::eraseDevice() {
    const QPointer<DeviceManager> self(this);
    const std::optional<ResetTimeout> reply = co_await resultOrSignOut(apiClient_->automaticReset());
    if (self && reply) {
        settleAfterReset(*reply);
    }
}

void DeviceManager::settleAfterReset(const ResetTimeout& reply) {
    // The time-out's length is not used: announcing one means the Orbel reboots by itself.
    setDeviceState(reply.hasTimeout ? DeviceState::rebooting : DeviceState::rebootRequired);
}

QCoro::Task<> DeviceManager::rebootDevice() {
    const QPointer<DeviceManager> self(this);
    const bool succeeded = co_await succeedsOrSignsOut(apiClient_->performReboot());
    if (self && succeeded) {
        setDeviceState(DeviceState::rebooting);
    }
}

QCoro::Task<std::optional<QString>> DeviceManager::uploadDeviceLogs() {
    const std::shared_ptr<IAPIClient> api = apiClient_;
    co_return co_await api->requestLogUpload();
}
