# The Orbel, Manage, Computers and General tabs of the settings window and their view models.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORBEL_DEVICE_ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
find_package(Qt6 REQUIRED COMPONENTS Widgets Quick3D)
list(APPEND ORBEL_UI_SOURCES
  device/AppLogsViewModel.h device/AppLogsViewModel.cpp
  device/ComputerDateText.h device/ComputerDateText.cpp
  device/ComputersTableModel.h device/ComputersTableModel.cpp
  device/ComputersViewModel.h device/ComputersViewModel.cpp
  device/DeviceActionRunner.h device/DeviceActionRunner.cpp
  device/DeviceManagerRef.h
  device/DeviceViewModel.h device/DeviceViewModel.cpp
  device/FileDialogSaveLocationChooser.h device/FileDialogSaveLocationChooser.cpp
  device/GeneralSettingsViewModel.h device/GeneralSettingsViewModel.cpp
  device/ISaveLocationChooser.h
  device/ManageViewModel.h device/ManageViewModel.cpp
  device/UploadLogsViewModel.h device/UploadLogsViewModel.cpp
)
list(APPEND ORBEL_UI_LIBRARIES PkgConfig::ORBEL_DEVICE_ICU Qt6::Widgets Qt6::Quick3D)
# The tabs' string tables, at ":/strings/<table>.json".
add_library(orbel_device_strings STATIC)
qt_add_resources(orbel_device_strings orbel_device_strings
  PREFIX "/strings"
  BASE ${CMAKE_CURRENT_LIST_DIR}/strings
  FILES
    ${CMAKE_CURRENT_LIST_DIR}/strings/AppLogs.json
    ${CMAKE_CURRENT_LIST_DIR}/strings/Computers.json
    ${CMAKE_CURRENT_LIST_DIR}/strings/GeneralSettings.json
    ${CMAKE_CURRENT_LIST_DIR}/strings/ManagePages.json
    ${CMAKE_CURRENT_LIST_DIR}/strings/ManageView.json
    ${CMAKE_CURRENT_LIST_DIR}/strings/UploadDeviceLogs.json
)
list(APPEND ORBEL_UI_LIBRARIES orbel_device_strings)
list(APPEND ORBEL_UI_QML
  device/AppLogsView.qml
  device/ComputersTableView.qml
  device/ComputersView.qml
  device/CurrentComputerHeader.qml
  device/DeviceActionPage.qml
  device/DeviceAlert.qml
  device/DeviceDetailSection.qml
  device/DeviceHeaderView.qml
  device/DevicePushButton.qml
  device/DeviceSymbol.qml
  device/DeviceView.qml
  device/EndpointModel.qml
  device/GeneralSettingsView.qml
  device/ManageActionRow.qml
  device/ManageSheet.qml
  device/ManageView.qml
  device/SettingsComputersView.qml
  device/UploadLogsView.qml
)
list(APPEND ORBEL_UI_RESOURCES
  device/images/endpoint-logo.svg
)
