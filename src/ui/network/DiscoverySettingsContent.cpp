/*
 * Creates the tab by giving loadSettingsPane the QML path, the property name "model" and a view
 * model with default timings.
 */
#include "DiscoverySettingsContent.h"

#include "DiscoverySettingsViewModel.h"
#include "SettingsPaneLoader.h"

QQuickItem* DiscoverySettingsContent::create(SystemNetworkingManager& systemNetworkingManager, QObject* owner) {
    return loadSettingsPane(QStringLiteral("network/DiscoverySettingsView.qml"), QStringLiteral("model"),
                            new DiscoverySettingsViewModel(systemNetworkingManager), owner);
}
