# Install rules: the executable, its desktop entry and icons, its manual page, and the copyright
# file with the licences of what the executable bundles (the Montserrat font, the world outlines).
# Every destination is relative: the Debian package (cmake/Package.cmake) installs under
# ORBEL_PACKAGE_PREFIX, `cmake --install` under CMAKE_INSTALL_PREFIX.
include(GNUInstallDirs)
set(ORBEL_PACKAGE_PREFIX /usr)

# `install` and a package build reuse what is built: they do not build every target (tests
# included) first. scripts/package builds the executable it installs.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(ORBEL_APP_ID org.yorv.Client)
set(ORBEL_PACKAGE_NAME yorv-client)
set(ORBEL_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging)
set(ORBEL_PACKAGING_BINARY_DIR ${CMAKE_BINARY_DIR}/packaging)
set(ORBEL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${ORBEL_PACKAGE_NAME})
# The package's maintainer: the changelog below names them, and so does the package's control file
# (cmake/Package.cmake).
set(ORBEL_PACKAGE_MAINTAINER "Orbel Companion Maintainers <maintainers@orbel-companion.example>"
  CACHE STRING "The Debian package's Maintainer field")

install(TARGETS YorvClient RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The launch-at-login entry names the packaged executable when the app runs from there.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/system/AutostartManager.cpp
  DIRECTORY ${PROJECT_SOURCE_DIR}/src/system
  PROPERTIES COMPILE_DEFINITIONS "ORBEL_INSTALLED_EXECUTABLE=\"${ORBEL_PACKAGE_PREFIX}/${CMAKE_INSTALL_BINDIR}/YorvClient\"")
install(FILES ${ORBEL_PACKAGING_DIR}/${ORBEL_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${ORBEL_PACKAGING_DIR}/icons/${ORBEL_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${ORBEL_PACKAGING_DIR}/icons/png/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME ${ORBEL_APP_ID}.png)
endforeach()

# The copyright file (machine-readable format) holds the bundled works' licence texts, each line
# indented and each empty line written " .".
function(orbel_copyright_text file out)
  file(STRINGS ${file} lines ENCODING UTF-8)
  set(text "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" stripped)
    if(stripped STREQUAL "")
      string(APPEND text " .\n")
    else()
      string(APPEND text " ${line}\n")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
orbel_copyright_text(${PROJECT_SOURCE_DIR}/src/ui/onboarding/fonts/node_modules/@expo-google-fonts/montserrat/LICENSE_FONT
  ORBEL_MONTSERRAT_LICENSE)
orbel_copyright_text(${PROJECT_SOURCE_DIR}/src/ui/protect/mapdata/node_modules/world-atlas/LICENSE
  ORBEL_WORLD_ATLAS_LICENSE)
configure_file(${ORBEL_PACKAGING_DIR}/copyright.in ${ORBEL_PACKAGING_BINARY_DIR}/copyright @ONLY)

# The changelog and the manual page, compressed without a time stamp.
configure_file(${ORBEL_PACKAGING_DIR}/changelog.in ${ORBEL_PACKAGING_BINARY_DIR}/changelog @ONLY)
configure_file(${ORBEL_PACKAGING_DIR}/YorvClient.1.in ${ORBEL_PACKAGING_BINARY_DIR}/YorvClient.1 @ONLY)
foreach(file changelog YorvClient.1)
  execute_process(COMMAND gzip -9nf ${ORBEL_PACKAGING_BINARY_DIR}/${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${ORBEL_PACKAGING_BINARY_DIR}/copyright ${ORBEL_PACKAGING_BINARY_DIR}/changelog.gz
  DESTINATION ${ORBEL_DOC_DIR})
install(FILES ${ORBEL_PACKAGING_BINARY_DIR}/YorvClient.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
