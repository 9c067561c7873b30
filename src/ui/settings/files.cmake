# The settings window: its tab controller, the table of the tabs' pages and the window's view.
list(APPEND ORBEL_UI_SOURCES
  settings/SettingsContent.h settings/SettingsContent.cpp
  settings/SettingsTabContext.h
  settings/SettingsTabFactories.h settings/SettingsTabFactories.cpp
  settings/SettingsTabKind.h settings/SettingsTabKind.cpp
  settings/SettingsTabViewController.h settings/SettingsTabViewController.cpp
)
list(APPEND ORBEL_UI_QML
  settings/SettingsView.qml
)
