/*
 * Builds the services, joins them to the windows and the tray menu, and turns their updates into
 * actions on the desktop. The constructor takes what the static functions build and registers the
 * listeners; from then on the services' news comes in through the on...Update() methods. Alerts
 * and requests to the services are coroutines: they suspend while the event loop runs on, so the
 * delegate may be gone when they resume, and those that use its members afterwards check a
 * QPointer first. The destructor first cuts the listeners and then takes the parts down in order.
 */
#include "AppDelegate.h"

#include "APIClient.h"
#include "ConnectHiddenNetworkViewController.h"
#include "ConnectWifiViewController.h"
#include "ControlPalette.h"
#include "DeviceManager.h"
#include "DialogText.h"
#include "IWindowManager.h"
#include "KeychainManager.h"
#include "KeychainSavedWifiPasswords.h"
#include "MenuController.h"
#include "NetworkManager.h"
#include "NetworkingError.h"
#include "NotificationManager.h"
#include "ShellPrompts.h"
#include "ShellStrings.h"
#include "SocketManager.h"
#include "SystemNetworkingManager.h"
#include "TrayFallback.h"
#include "TrayHostWatcher.h"
#include "USBManager.h"
#include "UiEngine.h"
#include "UserSettingsManager.h"
#include "WindowManager.h"

#include "DebugManager.h"
#include "LocalizedStrings.h"
#include "OnboardingContent.h"
#include "ProtectContent.h"
#include "SettingsContent.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

// The order of building follows who needs whom. The system networking manager gets the API client,
// and the device manager gets the system networking manager, as plain pointers that keep nothing
// alive, so the members of Services must be declared in an order that destroys the user before
// what it uses.
AppDelegate::Services AppDelegate::launchServices() {
    Services services;
    services.socketManager = std::make_shared<SocketManager>();
    services.apiClient = std::make_shared<APIClient>();
    services.keychainManager = std::make_shared<KeychainManager>();
    // A USB manager of the delegate's own; the device manager builds and listens to another one.
    services.usbManager = std::make_unique<USBManager>();
    services.usbManager->startMonitoring();
    // Starts watching the network path; the first search follows.
    services.systemNetworkingManager = std::make_unique<SystemNetworkingManager>(services.apiClient.get());
    // Starts in disconnected, then publishes it and restarts discovery.
    auto deviceManager =
        std::make_unique<DeviceManager>(services.apiClient, services.socketManager, services.keychainManager,
                                        services.systemNetworkingManager.get());
    // A session the Orbel refuses to the network manager is renewed by the device manager, which
    // outlives it (the services end in reverse order).
    services.networkManager = std::make_unique<NetworkManager>(services.apiClient, services.socketManager,
                                                               NetworkManagerTimings{}, deviceManager.get());
    // Moving the unique_ptr does not move the object, so the pointer handed to the network manager
    // just above stays valid.
    services.deviceManager = std::move(deviceManager);
    return services;
}

// Several callbacks hold a reference to windowManager itself, so it must keep its address for as
// long as they can run. makeWindowManager() meets this by registering on the heap object that it
// returns.
void AppDelegate::registerWindowContents(WindowManager& windowManager) {
    // One line per window kind whose screen exists, e.g.
    //   windowManager.registerContent(WindowKind::protect, &ProtectView::createContent);
    // A kind without a registration shows a placeholder page.
    windowManager.registerContent(WindowKind::protect,
                                  [](const WindowRequest& request, QObject* owner) -> QObject* {
                                      // The screen takes a reference: a request for this window
                                      // must carry a network manager.
                                      return ProtectContent::create(*request.networkManager, owner);
                                  });
    windowManager.registerContent(
        WindowKind::settings, [](const WindowRequest& request, QObject* owner) -> QObject* {
            return SettingsContent::create(SettingsTabContext{request.networkManager, request.deviceManager,
                                                              request.systemNetworkingManager},
                                           owner);
        });
    // A finished flow closes its own window, which goes away with its view model.
    windowManager.registerContent(
        WindowKind::onboarding, [&windowManager](const WindowRequest& request, QObject* owner) -> QObject* {
            // The environment is copied into the callback below, which outlives this call; a
            // reference to the local would dangle.
            const ShellEnvironment environment = ShellEnvironment::system();
            // The flow may finish after its window is gone; the QPointer then reads null instead
            // of dangling.
            const QPointer<QObject> window(owner);
            return OnboardingContent::create(
                *request.deviceManager, *request.networkManager,
                [environment] { environment.openURL(environment.captivePortalProbeURL()); },
                [&windowManager, window] { windowManager.discardWindow(window); }, owner);
        });
    // The join dialogs are windows of their own; a reused password dialog switches to the new network.
    windowManager.registerContent(
        WindowKind::connectWifi,
        [&windowManager](const WindowRequest& request, QObject*) -> QObject* {
            auto* dialog = new ConnectWifiViewController(
                windowManager, std::make_shared<KeychainSavedWifiPasswords>(KeychainManager::shared()));
            // A request may come without a network; the dialog then stays as it was built.
            if (request.network) {
                dialog->setNetwork(*request.network, request.networkManager);
            }
            return dialog;
        },
        [](QObject* content, const WindowRequest& request) {
            // The cast gives null for content of another class. A request without a network leaves
            // the dialog on the one it already has.
            if (auto* dialog = qobject_cast<ConnectWifiViewController*>(content); dialog && request.network) {
                dialog->setNetwork(*request.network, request.networkManager);
            }
        });
    windowManager.registerContent(WindowKind::connectHiddenNetwork,
                                  [&windowManager](const WindowRequest& request, QObject*) -> QObject* {
                                      auto* dialog = new ConnectHiddenNetworkViewController(windowManager);
                                      dialog->configure(request.networkManager);
                                      return dialog;
                                  });
}

std::unique_ptr<WindowManager> AppDelegate::makeWindowManager() {
    auto windowManager = std::make_unique<WindowManager>();
    registerWindowContents(*windowManager);
    return windowManager;
}

std::unique_ptr<StatusBar> AppDelegate::showTrayIcon(ShellTimings timings) {
    // The app's widget style and palette before its first widget: the join dialogs and the menu can
    // open before any screen has loaded the style with the QML engine.
    UiEngine::useFusionStyle();
    ControlPalette::install();
    auto statusBar = std::make_unique<StatusBar>(timings.animationFrame);
    // Until the event loop first waits, the window system would not see the icon: send it now.
    QGuiApplication::sync();
    return statusBar;
}

// The network and device managers must be present, since they are dereferenced without a check.
// The socket manager, the system networking manager and the USB manager may be null: without a
// socket manager no notification listeners are registered, without the others their updates and
// monitoring are left out.
AppDelegate::AppDelegate(Services services, std::unique_ptr<IWindowManager> windowManager,
                         ShellEnvironment environment, ShellTimings timings,
                         std::unique_ptr<StatusBar> statusBar, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , windows_(std::move(windowManager))
    , environment_(std::move(environment)) {
    if (services_.socketManager) {
        NotificationManager::shared().registerListeners(*services_.networkManager, *services_.deviceManager,
                                                        *services_.socketManager);
    }
    menuController_ = std::make_unique<MenuController>(*services_.deviceManager, *services_.networkManager,
                                                       services_.systemNetworkingManager.get(), *windows_,
                                                       environment_, timings, std::move(statusBar));
    // This follows the menu controller because it is built on it. The statusBar argument has been
    // moved from by now, so the tray icon to watch is asked of the controller.
    if (environment_.menuWindowWithoutTray) {
        trayFallback_ = std::make_unique<TrayFallback>(
            *menuController_, TrayHostWatcher::following(menuController_->statusBar()), environment_.notify,
            timings.noTrayGrace);
    }
    // Registered after the menu and the windows are in place, so an update that comes at once
    // finds what its handler uses.
    registerListeners();
    if (services_.usbManager) {
        services_.usbManager->startMonitoring();
    }
}

AppDelegate::~AppDelegate() {
    // The listeners go first, so that no update raised while the parts below are taken down
    // reaches a half-destroyed delegate.
    services_.networkManager->removeListener(*this);
    services_.deviceManager->removeListener(*this);
    if (services_.systemNetworkingManager) {
        services_.systemNetworkingManager->listeners.remove(*this);
    }
    // The menu goes before the windows it opens and the managers it listens to; then the windows
    // (hidden first) with their view models, while the services these use are still there.
    trayFallback_.reset();
    // The tray fallback was reset before this, as it was built with a reference to this
    // controller.
    menuController_.reset();
    windows_.reset();
}

// What comes forward depends on two questions. Signed out with a tray: the setup window alone.
// Signed out without a tray: the setup window and the menu's window. In any other device state:
// the menu's window. Where the environment asked for no tray fallback the menu's window drops out,
// which can leave nothing to show.
void AppDelegate::showWindowForAnotherLaunch() {
    QStringList shown;
    const bool signedOut =
        services_.deviceManager->deviceState().kind() == DeviceState::connectedNotAuthenticated;
    if (signedOut) {
        windows_->showOnboardingWindow(*services_.networkManager, *services_.deviceManager);
        shown << QStringLiteral("the setup window");
    }
    // The menu's window too, unless the setup window came beside a tray (the tray is the way in).
    if (trayFallback_ && !(signedOut && trayFallback_->watcher().available())) {
        shown << (trayFallback_->bringForward() ? QStringLiteral("the menu's window at the pointer")
                                                : QStringLiteral("the menu's window"));
    }
    // Two windows give "the setup window and the menu's window come forward"; one gives "comes
    // forward".
    Log::info(QStringLiteral("Another launch of the app: ") +
              (shown.isEmpty() ? QStringLiteral("no window to bring forward")
                               : shown.join(QStringLiteral(" and ")) +
                                     (shown.size() > 1 ? QStringLiteral(" come forward")
                                                       : QStringLiteral(" comes forward"))));
}

// Passing *this names the owner under which the destructor removes these listeners again. The
// lambdas hold a QPointer rather than this, so an update delivered after the delegate's end is
// dropped.
void AppDelegate::registerListeners() {
    const QPointer<AppDelegate> self(this);
    services_.networkManager->addListener(*this, [self](const NetworkUpdate& update) {
        if (self) {
            self->onNetworkUpdate(update);
        }
    });
    services_.deviceManager->addListener(*this, [self](const DeviceUpdate& update) {
        if (self) {
            self->onDeviceUpdate(update);
        }
    });
    if (services_.systemNetworkingManager) {
        services_.systemNetworkingManager->listeners.add(*this, [self](const SystemNetworkingUpdate& update) {
            if (self) {
                self->onSystemNetworkingUpdate(update);
            }
        });
    }
}

bool AppDelegate::signedIn() const {
    return services_.deviceManager->deviceState().kind() == DeviceState::connectedAuthenticated;
}

void AppDelegate::turnOffSystemWifi() {
    if (services_.systemNetworkingManager) {
        services_.systemNetworkingManager->turnOffSystemWifi();
    }
}

void AppDelegate::onNetworkUpdate(const NetworkUpdate& update) {
    switch (update.kind()) {
    case NetworkUpdate::Kind::networkState: {
        const NetworkUpdate::StateChange& change = *update.networkState();
        // What counts is the step into connected. A repeated connected is passed over, so it does
        // not switch off Wi-Fi that the user has turned on again. When the connection comes before
        // the sign-in this does nothing, and refreshConnection() catches up once signed in.
        if (change.newState.kind() == NetworkState::Kind::connected &&
            change.oldState.kind() != NetworkState::Kind::connected && signedIn()) {
            turnOffSystemWifi();
        }
        break;
    }
    case NetworkUpdate::Kind::captivePortalMode:
        if (*update.captivePortalMode() == CaptivePortalMode::active) {
            environment_.openURL(environment_.captivePortalProbeURL());
        }
        break;
    case NetworkUpdate::Kind::forwardingUpdated:
        if (!*update.flag() && signedIn()) {
            Log::info(QStringLiteral("Not forwarding, confirming authentication..."));
            // The task is not awaited: a QCoro task starts at once, and runs on by itself after
            // its handle is dropped.
            confirmSignIn();
        }
        break;
    default:
        break;
    }
}

// Uses the fetch of the current user as a test of the session and ignores the user it returns. An
// unauthorized answer leads to a sign-out; any other standard exception, such as one for a lost
// connection, leaves the sign-in as it is.
QCoro::Task<> AppDelegate::confirmSignIn() {
    IDeviceManager& device = *services_.deviceManager;
    // C++ forbids co_await inside a catch handler, so the handler just notes the result and the
    // sign-out follows after it.
    bool unauthorized = false;
    try {
        co_await device.fetchCurrentUser();
    } catch (const NetworkingError& error) {
        unauthorized = error.kind() == NetworkingError::Kind::unauthorized;
    } catch (const std::exception&) {
    }
    if (unauthorized) {
        try {
            // A failed sign-out ends here, as no caller awaits this task to receive the exception.
            co_await device.signOut();
        } catch (const std::exception&) {
        }
    }
}

void AppDelegate::onDeviceUpdate(const DeviceUpdate& update) {
    if (update.kind() == DeviceUpdate::Kind::manualConfigurationRequired) {
        const QString routerIp = update.routerIp();
        // Deferred to the event loop, so the device manager's notification returns before the
        // alert opens. The address is copied because the update may be gone by then, and with this
        // as context the timer does not fire once the delegate is destroyed.
        QTimer::singleShot(0, this, [this, routerIp] { showManualConfigurationAlert(routerIp); });
        return;
    }
    if (update.kind() != DeviceUpdate::Kind::deviceState) {
        return;
    }
    switch (update.newState().kind()) {
    case DeviceState::connectedAuthenticated:
        refreshConnection();
        break;
    case DeviceState::connectedNotAuthenticated:
        // Closing comes first; the other way round the new onboarding window would be closed with
        // the rest.
        windows_->closeAllWindows();
        windows_->showOnboardingWindow(*services_.networkManager, *services_.deviceManager);
        break;
    case DeviceState::disconnected:
        // Of the states handled here, this one alone resets the network manager; a reboot or an
        // error closes the windows and leaves it untouched.
        services_.networkManager->reset();
        windows_->closeAllWindows();
        break;
    case DeviceState::rebootRequired:
    case DeviceState::rebooting:
    case DeviceState::error:
        windows_->closeAllWindows();
        break;
    // These leave the windows as they are. Naming them instead of writing a default lets the
    // compiler warn when a state is added.
    case DeviceState::detected:
    case DeviceState::initializing:
    case DeviceState::initialized:
        break;
    }
}

// Runs on sign-in. It fetches the connection first and then decides, from the device's
// configuration, how much more to load.
QCoro::Task<> AppDelegate::refreshConnection() {
    QPointer<AppDelegate> self(this);
    INetworkManager& network = *services_.networkManager;
    co_await network.fetchConnection();
    if (!self) {
        co_return;
    }
    const auto configuration = services_.deviceManager->configuration();
    // Read after the wait, as the configuration may have changed meanwhile. One that is not known
    // yet counts as having Wi-Fi: the short path needs a configuration that says it has none.
    if (configuration && !configuration->features.wifi) {
        co_await network.fetchConnection();
    } else {
        co_await network.refresh();
    }
    // The second wait calls for a second check, and self must be tested first: network belongs to
    // the delegate's services and may be gone with it. This covers a connection made before the
    // sign-in, which onNetworkUpdate() passed over.
    if (self && network.networkState().kind() == NetworkState::Kind::connected) {
        self->turnOffSystemWifi();
    }
}

void AppDelegate::onSystemNetworkingUpdate(const SystemNetworkingUpdate& update) {
    if (update.kind() == SystemNetworkingUpdate::Kind::systemWifiAlertTriggered && signedIn()) {
        QTimer::singleShot(0, this, [this] { showSystemWifiAlert(); });
    }
}

QCoro::Task<> AppDelegate::showSystemWifiAlert() {
    // Checked when the alert is due, since the device state may have changed after the update that
    // asked for it.
    if (services_.deviceManager->deviceState().suppressesSystemWifiAlert()) {
        co_return;
    }
    QPointer<AppDelegate> self(this);
    const auto text = [](const QString& key) {
        return localizedString(QStringLiteral("SystemWifiAlert"), key);
    };
    const QString title = text(QStringLiteral("title"));
    const QString body = text(QStringLiteral("body"));
    // The order is part of the contract: the response identifies the button, and
    // ShellPrompts::systemWifiReminderDate() interprets it, so a reordering here must be matched
    // there. Return stands for switching Wi-Fi off, Escape ("\x1b") for the reminder in a day.
    const QList<AlertButton> buttons{
        AlertButton{text(QStringLiteral("disableButtonTitle")), QStringLiteral("\r")},
        AlertButton{text(QStringLiteral("remind15MinButtonTitle")), QString()},
        AlertButton{text(QStringLiteral("remind3HrButtonTitle")), QString()},
        AlertButton{text(QStringLiteral("remind1DayButtonTitle")), QStringLiteral("\x1b")},
    };
    const int response = co_await windows_->showAlert(title, body, buttons, AlertStyle::critical);
    if (!self || !services_.systemNetworkingManager) {
        co_return;
    }
    // The clock is read after the answer, so a delay counts from the click and not from when the
    // alert opened. No date means that Wi-Fi is to be switched off now.
    const std::optional<QDateTime> next = ShellPrompts::systemWifiReminderDate(response, environment_.now());
    if (next) {
        services_.systemNetworkingManager->scheduleAlert(*next, true);
    } else {
        turnOffSystemWifi();
    }
}

// The address is taken by value so that the coroutine keeps its own copy; a reference could dangle
// after the first wait.
QCoro::Task<> AppDelegate::showManualConfigurationAlert(QString routerIp) {
    QPointer<AppDelegate> self(this);
    IWindowManager& windows = *windows_;
    const auto stored = UserSettingsManager::shared().deviceInterface();
    // With no interface stored, the texts say "interface" in place of its name.
    const QString serviceName =
        DialogText::line(stored ? stored->interfaceName : QStringLiteral("interface"));
    const QString message = ShellPrompts::manualConfigurationMessage(serviceName, routerIp);
    // Escape cancels (the key is the escape character).
    const QList<AlertButton> buttons{AlertButton{QStringLiteral("Network Settings"), QStringLiteral("\r")},
                                     AlertButton{QStringLiteral("Cancel"), QStringLiteral("\x1b")}};
    const int response = co_await windows.showAlert(QStringLiteral("Manual Configuration Required"), message,
                                                    buttons, AlertStyle::critical);
    // The order of the tests matters: the delegate must still exist, then the first button must
    // have been chosen, and then openNetworkSettings() runs, which starts a program. Going on
    // below therefore means that the user asked for the settings and none opened.
    if (!self || response != IWindowManager::firstButtonResponse || self->openNetworkSettings()) {
        co_return;
    }
    // Nothing opened: say what to open instead.
    const QList<AlertButton> ok{
        AlertButton{ShellStrings::common(QStringLiteral("ok"), QStringLiteral("OK")), QStringLiteral("\r")}};
    const QString title = ShellPrompts::networkSettingsMissingTitle();
    const QString help = ShellPrompts::networkSettingsMissingMessage(serviceName, routerIp);
    // Nothing of the delegate is used after this wait, so no further check of self is needed.
    co_await windows.showAlert(title, help, ok, AlertStyle::warning);
}

// Goes through the candidates in their listed order. If the first is not installed, the second is
// found but fails to start and the third starts, the result is true with one error logged, for the
// second.
bool AppDelegate::openNetworkSettings() {
    for (const ShellPrompts::SettingsProgram& candidate : ShellPrompts::networkSettingsPrograms()) {
        const QString path = environment_.findProgram(candidate.program);
        if (!path.isEmpty()) {
            if (environment_.startProgram(path, candidate.arguments)) {
                return true;
            }
            Log::error(QStringLiteral("Could not start the network settings: ") + path);
        }
    }
    Log::error(QStringLiteral("No network settings program could be started"));
    return false;
}

// Without a channel, closed runs before this returns, so the caller must be ready for that. It
// must hold a function: calling an empty std::function throws.
void AppDelegate::closeEventChannel(std::function<void()> closed) {
    if (services_.socketManager) {
        services_.socketManager->close(std::move(closed));
    } else {
        closed();
    }
}

QCoro::Task<> AppDelegate::confirmQuit() {
    // The quit function is handed over, not called here; this task lasts until the prompt's own
    // task is done.
    co_await ShellPrompts::confirmQuit(*windows_, environment_.quit);
}
