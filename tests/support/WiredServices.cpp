#include "WiredServices.h"

WiredServices::WiredServices() {
    DeviceManagerTimings timings;
    timings.accountSettleDelay = std::chrono::milliseconds(10);
    timings.configurationRetryInterval = std::chrono::milliseconds(50);
    timings.gatewayChangeDelay = std::chrono::milliseconds(10);
    deviceManager = std::make_unique<DeviceManager>(apiClient, socketManager, keychainManager,
                                                    systemNetworkingManager.get(), nullptr, timings);
    deviceManager->addListener(*this, [this](const DeviceUpdate& update) {
        if (update.kind() == DeviceUpdate::Kind::deviceState) {
            states.append(update.newState().description());
        }
    });
}

WiredServices::~WiredServices() {
    deviceManager->removeListener(*this);
}
