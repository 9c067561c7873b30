#pragma once

class QObject;
class QQuickItem;
class SystemNetworkingManager;

// The settings window's Discovery tab: a DiscoverySettingsView over a new DiscoverySettingsViewModel
// of the system networking manager, both owned by `owner`. Null (and logged) when the view cannot
// be built.
class DiscoverySettingsContent {
public:
    static QQuickItem* create(SystemNetworkingManager& systemNetworkingManager, QObject* owner);
};
