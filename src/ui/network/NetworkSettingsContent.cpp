/*
 * Hands the pane loader the QML file, a new view model to be known there as "model", and the
 * owner.
 */
#include "NetworkSettingsContent.h"

#include "NetworksViewModel.h"
#include "SettingsPaneLoader.h"

QQuickItem* NetworkSettingsContent::create(INetworkManager& networkManager, IDeviceManager& deviceManager,
                                           QObject* owner) {
    return loadSettingsPane(QStringLiteral("network/NetworkSettingsView.qml"), QStringLiteral("model"),
                            new NetworksViewModel(networkManager, deviceManager), owner);
}
