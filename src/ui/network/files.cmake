# The Networks and Discovery tabs of the settings window and the Wi-Fi screens that the first-run
# flow shares, with their view models.
list(APPEND ORBEL_UI_SOURCES
  network/DiscoverySettingsTimings.h
  network/DiscoverySettingsViewModel.h network/DiscoverySettingsViewModel.cpp
  network/ISavedWifiPasswords.h network/ISavedWifiPasswords.cpp
  network/KeychainSavedWifiPasswords.h network/KeychainSavedWifiPasswords.cpp
  network/JoinErrorText.h network/JoinErrorText.cpp
  network/NetworkConnectTimings.h
  network/NetworkConnectViewModel.h network/NetworkConnectViewModel.cpp
  network/NetworksViewModel.h network/NetworksViewModel.cpp
  network/OrbelInterfaceListModel.h network/OrbelInterfaceListModel.cpp
  network/WifiNetworkListModel.h network/WifiNetworkListModel.cpp
  network/WifiNetworksController.h network/WifiNetworksController.cpp
  network/WifiNetworkText.h network/WifiNetworkText.cpp
)
list(APPEND ORBEL_UI_QML
  network/DiscoverySettingsInterfaceStatusView.qml
  network/DiscoverySettingsInterfaceView.qml
  network/DiscoverySettingsView.qml
  network/NetworkSettingsDetailView.qml
  network/NetworkSettingsEthernetInterfaceView.qml
  network/NetworkSettingsInterfaceStatusView.qml
  network/NetworkSettingsKnownNetworkList.qml
  network/NetworkSettingsView.qml
  network/NetworkSettingsWifiInterfaceView.qml
  network/ForgetNetworkAlert.qml
  network/NetworkConnectCompleteView.qml
  network/NetworkConnectErrorView.qml
  network/NetworkConnectView.qml
  network/NetworkConnectingView.qml
  network/NetworkItem.qml
  network/NetworkMenuItem.qml
  network/NetworksView.qml
  network/WifiNetworkList.qml
  network/WifiNetworksView.qml
  network/WiredNetworkView.qml
)
