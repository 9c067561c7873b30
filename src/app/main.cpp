#include "AppDelegate.h"
#include "ApplicationQuit.h"
#include "WindowManager.h"

#include "AppIdentity.h"
#include "AppInstance.h"
#include "DebugManager.h"
#include "GLibLogRouting.h"
#include "QuitSignals.h"
#include "X11Screen.h"

#include <QApplication>
#include <QEventLoop>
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
    // On X11 the windows' class is the app's name, as the desktop entry's StartupWMClass says: task
    // bars group them under it (Xfce's shows it) and find the entry's name and icon by it.
    X11Screen::setWindowClass(AppIdentity::displayName);
    // The app lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    Log::info(QStringLiteral("YorvClient %1 started").arg(QApplication::applicationVersion()));

    // The end of the session (SIGTERM), Ctrl-C and a closed terminal quit as the menu's Quit does.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &app, [](int signal) {
        Log::info(QuitSignals::name(signal) + QStringLiteral(": the app quits"));
        ApplicationQuit::quit();
    });

    // One app at a time: a later launch hands over to the running one, which brings a window forward
    // (and logs which).
    AppInstance instance;
    if (instance.claim() == AppInstance::Claim::runningElsewhere) {
        Log::info(QStringLiteral(
            "YorvClient is already running: it was asked to come forward, and this launch ends"));
        return 0;
    }

    // The tray icon comes first; the services and everything they start follow on the event
    // loop's first turn, in their launch order.
    std::unique_ptr<StatusBar> statusBar = AppDelegate::showTrayIcon();
    std::unique_ptr<AppDelegate> delegate;
    const Listener application;
    QTimer::singleShot(0, &app, [&] {
        delegate =
            std::make_unique<AppDelegate>(AppDelegate::launchServices(), AppDelegate::makeWindowManager(),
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
    QEventLoop farewell;
    bool told = false;
    if (delegate) {
        delegate->deviceManager().removeListener(application);
        // The Orbel is told that the app leaves while an event loop of its own carries that out
        // (the windows are closed by now); the channel's close bound keeps an Orbel that does not
        // answer from holding the end, and a second signal ends the wait.
        delegate->closeEventChannel([&] {
            told = true;
            farewell.quit();
        });
        if (!told) {
            farewell.exec();
        }
    }
    // The menu, the windows and the services end here, in the delegate's order.
    delegate.reset();
    Log::info(QStringLiteral("YorvClient ended (status %1)").arg(status));
    return status;
}
