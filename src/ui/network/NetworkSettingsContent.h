#pragma once

class IDeviceManager;
class INetworkManager;
class QObject;
class QQuickItem;

// The settings window's Networks tab: a NetworkSettingsView over a new NetworksViewModel of the two
// managers, both owned by `owner`. Null (and logged) when the view cannot be built.
class NetworkSettingsContent {
public:
    static QQuickItem* create(INetworkManager& networkManager, IDeviceManager& deviceManager, QObject* owner);
};
