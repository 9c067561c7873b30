// The device manager's actions on the Orbel itself: reset, erase, reboot and log upload. Each is
// sent once more after a refused session is renewed, as every request with the session is.
#include "DeviceManager.h"
#include "IAPIClient.h"

#include <QPointer>

QCoro::Task<> DeviceManager::factoryReset(QString token) {
    const QPointer<DeviceManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    std::function<QCoro::Task<ResetTimeout>()> reset = [api, token] { return api->manualReset(token); };
    const std::optional<ResetTimeout> reply = co_await resultOrSignOut(std::move(reset));
    if (self && reply) {
        settleAfterReset(*reply);
    }
}

QCoro::Task<> DeviceManager::eraseDevice() {
    const QPointer<DeviceManager> self(this);
    const std::shared_ptr<IAPIClient> api = apiClient_;
    std::function<QCoro::Task<ResetTimeout>()> erase = [api] { return api->automaticReset(); };
    const std::optional<ResetTimeout> reply = co_await resultOrSignOut(std::move(erase));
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
    const std::shared_ptr<IAPIClient> api = apiClient_;
    std::function<QCoro::Task<void>()> reboot = [api] { return api->performReboot(); };
    const bool succeeded = co_await succeedsOrSignsOut(std::move(reboot));
    if (self && succeeded) {
        setDeviceState(DeviceState::rebooting);
    }
}

QCoro::Task<std::optional<QString>> DeviceManager::uploadDeviceLogs() {
    // Outside the sign-out rule: a refused session is renewed, but a refused credential is only
    // reported.
    const std::shared_ptr<IAPIClient> api = apiClient_;
    std::function<QCoro::Task<std::optional<QString>>()> upload = [api] { return api->requestLogUpload(); };
    const std::optional<std::optional<QString>> reference =
        co_await resultOrSignOut(std::move(upload), WhenCredentialRefused::report);
    co_return reference.value_or(std::nullopt);
}
