# The Debian package (CPack's DEB generator): what cmake/Install.cmake installs, under /usr.
# scripts/package builds it into <build folder>/package/${ORBEL_PACKAGE_FILE}.
# Its dependencies: the shared libraries the executable links (dpkg-shlibdeps), and what it loads
# at run time: Qt's QML modules (tests/package/check-package.sh compares this list with the QML
# imports and with what the started app maps), the platform and image plugins, D-Bus.

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE ORBEL_PACKAGE_ARCHITECTURE
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT ORBEL_PACKAGE_ARCHITECTURE)
  set(ORBEL_PACKAGE_ARCHITECTURE amd64)
endif()
set(ORBEL_PACKAGE_FILE ${ORBEL_PACKAGE_NAME}_${PROJECT_VERSION}_${ORBEL_PACKAGE_ARCHITECTURE}.deb)

set(ORBEL_PACKAGE_RUNTIME_DEPENDS
  # the QML modules of the screens
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qtquick
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-shapes qml6-module-quick3d qml6-module-qtcharts
  qml6-module-qtwebengine
  # the X11 and Wayland platforms, SVG images and icons
  qt6-qpa-plugins libqt6svg6
  # the session bus: tray, notifications, Secret Service; the system bus: NetworkManager, PackageKit
  dbus)
# Qt Quick's private classes (src/ui/components/QuickAccessibility.cpp) are laid out as the Qt
# release the app was built with lays them, and Qt keeps no promise about them from one release to
# the next, not even a patch release: the package holds to that release (any Debian revision of
# it). tests/package/check-package.sh reads the bound back from the built package, and
# tests/package/check-private-api.sh checks that no other source uses them.
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" ORBEL_QT_RELEASE "${Qt6Quick_VERSION}")
if(NOT ORBEL_QT_RELEASE)
  message(FATAL_ERROR "Package: Qt Quick's version \"${Qt6Quick_VERSION}\" is not a release number")
endif()
math(EXPR ORBEL_QT_NEXT_PATCH "${CMAKE_MATCH_3} + 1")
list(APPEND ORBEL_PACKAGE_RUNTIME_DEPENDS
  "libqt6quick6 (>= ${ORBEL_QT_RELEASE})"
  "libqt6quick6 (<< ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${ORBEL_QT_NEXT_PATCH}~)")
list(JOIN ORBEL_PACKAGE_RUNTIME_DEPENDS ", " ORBEL_PACKAGE_RUNTIME_DEPENDS_TEXT)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ORBEL_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Yorv)
set(CPACK_PACKAGE_CONTACT "${ORBEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_FILE_NAME ${ORBEL_PACKAGE_NAME}_${PROJECT_VERSION}_${ORBEL_PACKAGE_ARCHITECTURE})
set(CPACK_PACKAGING_INSTALL_PREFIX ${ORBEL_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop companion of the Orbel network-security appliance")
# CPack writes the summary as the first line and indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A tray app that finds the Orbel among the computer's network services,
signs the user in with a code sent by e-mail and shows the Orbel's state
in the desktop's tray. Its menu and settings window manage the Orbel's
uplink networks, details, signed-in computers, reboots and resets, and
show its threat-protection dashboard.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORBEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ORBEL_PACKAGE_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ORBEL_PACKAGE_RUNTIME_DEPENDS_TEXT}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "network-manager, gnome-keyring, packagekit")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
