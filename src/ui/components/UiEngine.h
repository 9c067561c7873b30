#pragma once

class QQmlEngine;

// The one QML engine that every window of the app shares. It is created on first use (the tray
// alone loads no QML) and lives until the application ends.
class UiEngine {
public:
    static QQmlEngine& shared();
};
