#include "AppDelegate.h"
#include "WindowManager.h"

#include "AppIdentity.h"
#include "AppInstance.h"
#include "DebugManager.h"
#include "GLibLogRouting.h"

#include <QApplication>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(YorvPlugin)

int main(int argc, char* argv[]) {
    // Before anything built on GLib (Qt's event loop, the keyring) can write a message.
    routeGLibMessagesToTheLog();
    QApplication::setOrganizationName(QStringLiteral("Yorv"));
    QApplication::setApplicationName(QStringLiteral("YorvClient"));
    QApplication::setApplicationVersion(QStringLiteral(ORBEL_VERSION));
    // Ties the app's windows to its desktop entry, so the desktop names them as the launcher does.
    QApplication::setDesktopFileName(AppIdentity::desktopEntry);
    QApplication app(argc, argv);
    // The app lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    Log::info(QStringLiteral("YorvClient %1 started").arg(QApplication::applicationVersion()));

    // One app at a time: a later launch hands over to the running one, which shows its window.
    AppInstance instance;
    if (instance.claim() == AppInstance::Claim::runningElsewhere) {
        Log::info(QStringLiteral("YorvClient is already running: it shows its window, and this launch ends"));
        return 0;
    }

    // The tray icon comes first; the services and everything they start follow on the event
    // loop's first turn, in their launch order.
    std::unique_ptr<StatusBar> statusBar = AppDelegate::showTrayIcon();
    WindowManager windowManager;
    std::unique_ptr<AppDelegate> delegate;
    const Listener application;
    QTimer::singleShot(0, &app, [&] {
        AppDelegate::registerWindowContents(windowManager);
        delegate = std::make_unique<AppDelegate>(AppDelegate::launchServices(), windowManager,
                                                 ShellEnvironment::system(), ShellTimings{}, std::move(statusBar));
        // Every device state change goes to the log.
        delegate->deviceManager().addListener(application, [](const DeviceUpdate& update) {
            if (update.kind() == DeviceUpdate::Kind::deviceState) {
                Log::info(QStringLiteral("Device state: ") + update.newState().description());
            }
        });
    });

    QObject::connect(&instance, &AppInstance::activationRequested, &app, [&] {
        if (delegate) {
            delegate->showWindowForAnotherLaunch();
        }
    });

    const int status = QApplication::exec();
    if (delegate) {
        delegate->deviceManager().removeListener(application);
    }
    return status;
}
