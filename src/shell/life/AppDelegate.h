#pragma once

// The life room (src/shell/life/), the top of the shell (the library orbel_shell, which the
// executable links): the app from start-up to the end (AppDelegate, this file), wiring the rooms
// below it (tray, windows, menu, common) to the services.

#include "ListenerList.h"
#include "ShellEnvironment.h"
#include "ShellTimings.h"
#include "StatusBar.h"

#include "IDeviceManager.h"
#include "INetworkManager.h"
#include "IUSBManager.h"
#include "SystemNetworkingManager.h"

#include <QObject>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class IAPIClient;
class IKeychainManager;
class ISocketManager;
class IWindowManager;
class MenuController;
class TrayFallback;
class WindowManager;

// The root of the running app: owns the long-lived services, the window manager with every window
// and alert, the menu controller (tray icon and menu) and the reactions that belong to no screen: switching
// the computer's own Wi-Fi off once the Orbel carries the traffic (and the reminder alert), opening a captive
// portal's page, re-checking the sign-in when the Orbel stops forwarding, closing windows and opening the
// onboarding window as the device state changes, and the manual-configuration and quit alerts.
// Its end takes them down in the one order that holds whatever is open: the menu, then the windows
// with their view models, then the services they all use.
class AppDelegate : public QObject, public Listener {
    Q_OBJECT

public:
    // The services, in the order they are built at launch.
    struct Services {
        std::shared_ptr<ISocketManager> socketManager;
        std::shared_ptr<IAPIClient> apiClient;
        std::shared_ptr<IKeychainManager> keychainManager;
        std::unique_ptr<IUSBManager> usbManager;
        std::unique_ptr<SystemNetworkingManager> systemNetworkingManager;
        std::unique_ptr<IDeviceManager> deviceManager;
        std::unique_ptr<INetworkManager> networkManager;
    };
    // Builds the real services in launch order; discovery starts with the system networking manager.
    static Services launchServices();
    // Where each window kind gets its content. Add a window's registration here when its screen lands.
    static void registerWindowContents(WindowManager& windowManager);
    // The app's window manager, with every window kind's content registered.
    static std::unique_ptr<WindowManager> makeWindowManager();

    // Start-up shows the tray icon first: this shows it in its first form (no device found yet) and
    // hands it to the windowing system at once, before the services are built and while the event
    // loop has not run yet. Pass it on to the delegate, which drives it from then on.
    static std::unique_ptr<StatusBar> showTrayIcon(ShellTimings timings = {});

    // Registers the services' notification listeners, creates the menu controller (on the tray
    // icon given, else on a new one) and registers the delegate's own listeners.
    AppDelegate(Services services, std::unique_ptr<IWindowManager> windowManager,
                ShellEnvironment environment, ShellTimings timings = {},
                std::unique_ptr<StatusBar> statusBar = nullptr, QObject* parent = nullptr);
    ~AppDelegate() override;

    MenuController& menuController() { return *menuController_; }
    IWindowManager& windowManager() { return *windows_; }
    // The menu's window for a desktop without a tray, when the environment asks for it.
    TrayFallback* trayFallback() { return trayFallback_.get(); }
    IDeviceManager& deviceManager() { return *services_.deviceManager; }
    INetworkManager& networkManager() { return *services_.networkManager; }
    SystemNetworkingManager* systemNetworkingManager() { return services_.systemNetworkingManager.get(); }

    // Another launch of the app asked for it: brings forward the setup window while the computer is
    // not signed in, else the menu's window (at the pointer beside a tray; without a tray the menu's
    // window comes in both cases), and logs what came.
    void showWindowForAnotherLaunch();

    // Closes the event channel at the app's end; `closed` is called once the Orbel has been told,
    // or the channel's bound for that passed (at once without a channel). The telling needs an event
    // loop to run meanwhile.
    void closeEventChannel(std::function<void()> closed);

    QCoro::Task<> confirmQuit();
    QCoro::Task<> showSystemWifiAlert();
    QCoro::Task<> showManualConfigurationAlert(QString routerIp);

private:
    void registerListeners();
    void onNetworkUpdate(const NetworkUpdate& update);
    void onDeviceUpdate(const DeviceUpdate& update);
    void onSystemNetworkingUpdate(const SystemNetworkingUpdate& update);
    bool signedIn() const;
    void turnOffSystemWifi();
    QCoro::Task<> confirmSignIn();
    QCoro::Task<> refreshConnection();
    // Starts the first of the desktop's network settings programs that is installed and starts;
    // false when none did.
    bool openNetworkSettings();

    Services services_;
    // Declared after the services, and reset by the destructor before them as well.
    std::unique_ptr<IWindowManager> windows_;
    ShellEnvironment environment_;
    std::unique_ptr<MenuController> menuController_;
    std::unique_ptr<TrayFallback> trayFallback_;
};
