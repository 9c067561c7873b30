# Precompiled headers: the Qt, QCoro, spdlog and standard headers that most source files include,
# parsed once per build instead of once per source file. Two are made, each by a small library of
# its own: orbel_pch (Core, Gui, Network, D-Bus, QCoro, spdlog, the standard library) and
# orbel_pch_ui (that and Qml, Quick, Widgets) for the screens, the shell and their tests, where the
# QML module's generated sources need the QML headers too. Every C++ target reuses one of them
# (orbel_precompiled_headers_for_all_targets() at the end of the top-level CMakeLists.txt).
#
# A precompiled header only serves a compilation with the flags it was made with; every target of
# this build compiles with the same ones (-fPIC: Qt asks for position-independent code). GCC
# quietly parses the headers again where they differ; -Winvalid-pch (added by CMake) with
# ORBEL_WERROR makes that an error, so a target that drifts is noticed. ORBEL_PRECOMPILED_HEADERS=OFF
# builds without them (scripts/fuzz does: clang accepts no difference in macros at all).
#
# With ccache, a compilation that uses a precompiled header is cached only under the sloppiness
# "pch_defines,time_macros": the top-level CMakeLists.txt sets it in the compiler launcher.
option(ORBEL_PRECOMPILED_HEADERS "Compile the shared Qt and standard headers once (precompiled headers)" ON)

set(ORBEL_PCH_HEADERS
  <algorithm> <array> <chrono> <functional> <memory> <optional> <stdexcept> <string> <utility>
  <variant> <vector>
  <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDebug> <QtCore/QDir>
  <QtCore/QElapsedTimer> <QtCore/QFile> <QtCore/QHash> <QtCore/QJsonArray> <QtCore/QJsonDocument>
  <QtCore/QJsonObject> <QtCore/QJsonValue> <QtCore/QList> <QtCore/QMap> <QtCore/QMetaObject>
  <QtCore/QObject> <QtCore/QPointer> <QtCore/QProcess> <QtCore/QRegularExpression> <QtCore/QSet>
  <QtCore/QSettings> <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer> <QtCore/QUrl>
  <QtCore/QVariant>
  <QtGui/QColor> <QtGui/QGuiApplication> <QtGui/QImage>
  <QtNetwork/QHostAddress> <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply>
  <QtNetwork/QSslCertificate> <QtNetwork/QSslConfiguration>
  <QtDBus/QDBusConnection> <QtDBus/QDBusMessage>
  <qcoro/qcorotask.h> <qcoro/qcorotimer.h>
  <spdlog/spdlog.h>)
set(ORBEL_PCH_UI_HEADERS ${ORBEL_PCH_HEADERS}
  <QtQml/qqmlprivate.h> <QtQml/QJSEngine> <QtQml/QJSValue> <QtQml/QQmlComponent>
  <QtQml/QQmlContext> <QtQml/QQmlEngine> <QtQml/qqmlregistration.h>
  <QtQuick/QQuickItem> <QtQuick/QQuickWindow>
  <QtWidgets/QApplication> <QtWidgets/QWidget>)

# A precompiled header is used only where every macro defined when it was made is defined the same
# way: the libraries that make them define only those of Qt Core and spdlog (which every target
# that links orbel_core has too) and take the other modules' include folders without their
# definitions.
if(ORBEL_PRECOMPILED_HEADERS)
  foreach(pch orbel_pch orbel_pch_ui)
    add_library(${pch} STATIC ${CMAKE_CURRENT_LIST_DIR}/pch/PrecompiledHeaders.cpp)
    target_link_libraries(${pch} PRIVATE Qt6::Core spdlog::spdlog)
    set(modules Qt6::Gui Qt6::Network Qt6::DBus QCoro6::Core)
    set(headers ${ORBEL_PCH_HEADERS})
    if(pch STREQUAL orbel_pch_ui)
      list(APPEND modules Qt6::Qml Qt6::Quick Qt6::Widgets)
      set(headers ${ORBEL_PCH_UI_HEADERS})
    endif()
    foreach(module ${modules})
      target_include_directories(${pch} SYSTEM PRIVATE $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_precompile_headers(${pch} PRIVATE ${headers})
  endforeach()
endif()

# Every target of <directory> and its subdirectories.
function(orbel_targets_below directory result)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    orbel_targets_below(${subdirectory} below)
    list(APPEND targets ${below})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

# Every library and executable that compiles C++ and links Qt reuses a precompiled header: the
# screens', the shell's and those that link them the one with the QML headers.
function(orbel_precompiled_headers_for_all_targets)
  if(NOT ORBEL_PRECOMPILED_HEADERS)
    return()
  endif()
  orbel_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    if(target MATCHES "^orbel_pch(_ui)?$")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    # Only targets that link orbel_core have the definitions the headers were made with (the
    # others are small: resources, plugin initialisation, a few test helpers).
    orbel_linked_targets(${target} links)
    if(NOT orbel_core IN_LIST links)
      continue()
    endif()
    if(orbel_ui IN_LIST links OR orbel_shell IN_LIST links)
      target_precompile_headers(${target} REUSE_FROM orbel_pch_ui)
    else()
      target_precompile_headers(${target} REUSE_FROM orbel_pch)
    endif()
  endforeach()
endfunction()
