# The threat-protection dashboard: its view model, the blocked-address table and details, the
# offline world map, and the views.
list(APPEND ORBEL_UI_SOURCES
  protect/AlertsByHour.h
  protect/HourlyAlertData.h
  protect/HourAxisLabels.h protect/HourAxisLabels.cpp
  protect/CountAxisScale.h protect/CountAxisScale.cpp
  protect/ProtectContent.h protect/ProtectContent.cpp
  protect/ProtectViewModel.h protect/ProtectViewModel.cpp
  protect/BlockedIPsChange.h protect/BlockedIPsChange.cpp
  protect/BlockedIPTableModel.h protect/BlockedIPTableModel.cpp
  protect/BlockedIPDetails.h protect/BlockedIPDetails.cpp
  protect/WorldOutlines.h protect/WorldOutlines.cpp
  protect/WorldMapItem.h protect/WorldMapItem.cpp
)
list(APPEND ORBEL_UI_QML
  protect/ProtectView.qml
  protect/ProtectViewLargeSize.qml
  protect/ProtectTrendsLargeView.qml
  protect/ProtectNoBlocksView.qml
  protect/ProtectRecentlyBlockedIPsView.qml
  protect/ProtectBlockedIPsByCountryView.qml
  protect/ProtectCard.qml
  protect/ProtectionActiveView.qml
  protect/ProtectMacHeaderView.qml
  protect/BarGrowth.qml
  protect/IPBlockingTimeChart.qml
  protect/IPBlockingCountryChart.qml
  protect/IPBlockingTableView.qml
  protect/BlockedIPDetailView.qml
  protect/BlockedIPDetailsPopover.qml
)

# The dashboard's string table and map data, in a library of their own (resources at
# ":/strings/Protection.json" and ":/protect/...").
find_package(PkgConfig REQUIRED)
pkg_check_modules(PROTECT_ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
find_program(NODE_EXECUTABLE node REQUIRED)

# The country outlines of npm world-atlas (Natural Earth, public domain; ISC licence shipped), made
# into a compact binary at build time (scripts/setup installs the package).
set(PROTECT_MAP_PACKAGE ${CMAKE_CURRENT_SOURCE_DIR}/protect/mapdata/node_modules/world-atlas)
set(PROTECT_MAP_BINARY ${CMAKE_CURRENT_BINARY_DIR}/protect/world-countries.bin)
add_custom_command(
  OUTPUT ${PROTECT_MAP_BINARY}
  COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/protect/mapdata/convert.js
          ${PROTECT_MAP_PACKAGE}/countries-50m.json ${PROTECT_MAP_BINARY}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/protect/mapdata/convert.js ${PROTECT_MAP_PACKAGE}/countries-50m.json
  COMMENT "Converting the world map's country outlines"
  VERBATIM)
set_source_files_properties(${PROTECT_MAP_BINARY} PROPERTIES GENERATED TRUE)
set_source_files_properties(${PROTECT_MAP_PACKAGE}/LICENSE PROPERTIES QT_RESOURCE_ALIAS world-atlas-LICENSE)

qt_add_library(orbel_ui_protect_data STATIC)
set_target_properties(orbel_ui_protect_data PROPERTIES LINKER_LANGUAGE CXX)
target_link_libraries(orbel_ui_protect_data PRIVATE Qt6::Core)
qt_add_resources(orbel_ui_protect_data orbel_protect_strings
  PREFIX "/strings"
  BASE ${CMAKE_CURRENT_SOURCE_DIR}/protect/strings
  FILES ${CMAKE_CURRENT_SOURCE_DIR}/protect/strings/Protection.json)
qt_add_resources(orbel_ui_protect_data orbel_protect_map
  PREFIX "/protect"
  BASE ${CMAKE_CURRENT_BINARY_DIR}/protect
  FILES ${PROTECT_MAP_BINARY})
qt_add_resources(orbel_ui_protect_data orbel_protect_map_licence
  PREFIX "/protect"
  FILES ${PROTECT_MAP_PACKAGE}/LICENSE)
list(APPEND ORBEL_UI_LIBRARIES orbel_ui_protect_data PkgConfig::PROTECT_ICU)
