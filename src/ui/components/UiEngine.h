#pragma once

#include <QVariantMap>

class QQmlEngine;
class QQuickItem;
class QString;

// The one QML engine that every window of the app shares. It is created on first use (the tray
// alone loads no QML) and lives until release() once no window shows QML, or the application ends.
class UiEngine {
public:
    static QQmlEngine& shared();

    // Deletes the shared engine with all it keeps for the screens it loaded (the script heap, the
    // compiled components, the type and import caches, the singletons); the next screen makes a new
    // one. Only once nothing the engine made is left: no window shows QML any more.
    static void release();

    // Gives back what the shared engine holds for screens no longer shown: collects the script
    // garbage (the closed windows' objects and what they alone referenced) and drops the compiled
    // components nothing uses. Does nothing before the engine exists.
    static void releaseUnused();

    // What every engine that loads the screens needs (the shared one, and those of the screen tests
    // and the gallery): the Fusion style, the controls' one palette (ControlPalette), what the
    // keyboard does in every window (KeyboardFocus), the "qrc:/qt/qml" import path that Qt 6.4
    // lacks by default, and the image providers of the screens.
    static void configure(QQmlEngine& engine);

    // An item of the module's QML file `file` (its path in the module, "settings/SettingsView.qml"),
    // made by `engine` with the initial properties, without a parent. None where it cannot be made
    // (the file's component not ready: the module or a module it imports missing, an error in the
    // file; or the making failed), and the log says so: "<what> failed: <Qt's errors>".
    static QQuickItem* createItem(QQmlEngine& engine, const QString& file, const QVariantMap& properties,
                                  const QString& what);

    // The Fusion style for every window: Qt Quick Controls, and the widgets (dialogs, message boxes)
    // through WidgetStyle,
    // of a QApplication. Call once in main(), after the application object.
    static void useFusionStyle();
};
