#pragma once

#include "APIClient.h"
#include "DeviceManager.h"
#include "KeychainManager.h"
#include "ListenerList.h"
#include "SocketIoClient.h" // complete for the socket manager's QPointer
#include "SocketManager.h"
#include "SystemNetworkingManager.h"

#include <QStringList>

#include <memory>

// The services as the executable wires them (real API client, event channel, Secret Service and
// NetworkManager discovery), with the device manager's waits shortened. It starts discovering at
// once; `states` collects each device state it goes through, by name.
struct WiredServices : Listener {
    WiredServices();
    ~WiredServices() override;
    WiredServices(const WiredServices&) = delete;
    WiredServices& operator=(const WiredServices&) = delete;

    std::shared_ptr<SocketManager> socketManager = std::make_shared<SocketManager>();
    std::shared_ptr<APIClient> apiClient = std::make_shared<APIClient>();
    std::shared_ptr<KeychainManager> keychainManager = std::make_shared<KeychainManager>();
    std::unique_ptr<SystemNetworkingManager> systemNetworkingManager =
        std::make_unique<SystemNetworkingManager>(apiClient.get());
    std::unique_ptr<DeviceManager> deviceManager;
    QStringList states;
};
