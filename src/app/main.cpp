#include "AppDelegate.h"
#include "WindowManager.h"

#include "DebugManager.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(YorvPlugin)

int main(int argc, char* argv[]) {
    QApplication::setOrganizationName(QStringLiteral("Yorv"));
    QApplication::setApplicationName(QStringLiteral("YorvClient"));
    QApplication::setApplicationVersion(QStringLiteral(ORBEL_VERSION));
    QApplication app(argc, argv);
    // The app lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    Log::info(QStringLiteral("YorvClient %1 started").arg(QApplication::applicationVersion()));

    WindowManager windowManager;
    AppDelegate::registerWindowContents(windowManager);
    AppDelegate delegate(AppDelegate::launchServices(), windowManager, ShellEnvironment::system());

    // Every device state change goes to the log.
    const Listener application;
    delegate.deviceManager().addListener(application, [](const DeviceUpdate& update) {
        if (update.kind() == DeviceUpdate::Kind::deviceState) {
            Log::info(QStringLiteral("Device state: ") + update.newState().description());
        }
    });

    const int status = QApplication::exec();
    delegate.deviceManager().removeListener(application);
    return status;
}
