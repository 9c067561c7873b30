#pragma once

class IDeviceManager;
class INetworkManager;
class SystemNetworkingManager;

// The services a settings tab's view model is made from. Any of them may be absent.
struct SettingsTabContext {
    INetworkManager* networkManager = nullptr;
    IDeviceManager* deviceManager = nullptr;
    SystemNetworkingManager* systemNetworkingManager = nullptr;
};
