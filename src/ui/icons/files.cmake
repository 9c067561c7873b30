# The app's own icons and artwork (SVG, drawn on a 24-unit grid), looked up by name through
# IconLibrary (C++) and the "icons" image provider (QML: image://icons/<name>).
list(APPEND ORBEL_UI_SOURCES
  icons/IconLibrary.h icons/IconLibrary.cpp
  icons/IconImageProvider.h icons/IconImageProvider.cpp
  icons/SvgIconEngine.h icons/SvgIconEngine.cpp
)
file(GLOB _orbel_icon_drawings RELATIVE ${CMAKE_CURRENT_LIST_DIR}/.. CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/svg/*.svg)
list(APPEND ORBEL_UI_RESOURCES ${_orbel_icon_drawings})
list(APPEND ORBEL_UI_LIBRARIES Qt6::Svg)
