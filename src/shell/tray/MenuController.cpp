/*
 * Turns manager updates and row clicks into what the tray shows and does. Manager updates arrive
 * through the listeners set in the constructor; menu changes are noted in pending_ and drawn by
 * applyPending() through show(), while uplink changes set the icon at once. Clicks come back from
 * the renderer into activate(), which calls a manager, opens a window or starts a coroutine. Those
 * coroutines can outlast the controller, so they check a QPointer to it before using it again
 * after a wait.
 */
#include "MenuController.h"

#include "IDeviceManager.h"
#include "INetworkManager.h"
#include "IWindowManager.h"
#include "MenuOpeningHold.h"
#include "MenuRenderer.h"
#include "NetworkingError.h"
#include "ShellPrompts.h"
#include "StatusBar.h"
#include "StatusDots.h"
#include "WifiClickRule.h"
#include "YorvError.h"

#include "DebugManager.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {
MenuModelBuilder::Context builderContext(const ShellEnvironment& environment) {
    MenuModelBuilder::Context context;
    context.showWifiNetworksWhenEthernetConnected = environment.showWifiNetworksWhenEthernetConnected;
    // An empty clock must not overwrite the one the context starts with.
    if (environment.now) {
        context.now = environment.now;
    }
    context.appVersion = environment.appVersion;
    return context;
}
} // namespace

// The initialisers run in the order the header declares the members: builder_ reads environment_,
// so environment_ must stay declared before it. A status bar passed in keeps its own frame
// interval; timings.animationFrame counts only for one made here. The managers are held by
// reference and must outlive the controller, whose destructor still calls them.
MenuController::MenuController(IDeviceManager& deviceManager, INetworkManager& networkManager,
                               SystemNetworkingManager* systemNetworkingManager,
                               IWindowManager& windowManager, ShellEnvironment environment,
                               ShellTimings timings, std::unique_ptr<StatusBar> statusBar, QObject* parent)
    : QObject(parent)
    , deviceManager_(deviceManager)
    , networkManager_(networkManager)
    , systemNetworkingManager_(systemNetworkingManager)
    , windowManager_(windowManager)
    , environment_(std::move(environment))
    , builder_(deviceManager, networkManager, builderContext(environment_))
    , statusBar_(statusBar ? std::move(statusBar) : std::make_unique<StatusBar>(timings.animationFrame)) {
    renderer_ =
        std::make_unique<MenuRenderer>(statusBar_->menu(), [this](const MenuEntry& entry, bool isAccessory) {
            activate(entry, isAccessory);
        });
    dots_ = std::make_unique<StatusDotTracker>(
        [this] {
            // The input is read from the managers at each call, so the tracker can ask again later
            // without being handed new state. An empty blocked list leaves newestBlocked unset.
            StatusDotTracker::Input input;
            input.signedIn = signedIn();
            const QList<BlockedIP> blocked = networkManager_.blockedIPs();
            if (!blocked.isEmpty()) {
                input.newestBlocked = blocked.first();
            }
            input.haverelState = networkManager_.currentConnection().haverelState;
            return input;
        },
        [this](const StatusDots& dots) { statusBar_->setDots(dots); }, timings.blockedDotRecheck,
        builderContext(environment_).now);

    // The listener holds a QPointer, so a call that comes after the controller is gone does
    // nothing.
    deviceManager_.addListener(*this, [self = QPointer<MenuController>(this)](const DeviceUpdate& update) {
        if (self) {
            self->onDeviceUpdate(update);
        }
    });
    networkManager_.addListener(*this, [self = QPointer<MenuController>(this)](const NetworkUpdate& update) {
        if (self) {
            self->onNetworkUpdate(update);
        }
    });
    connect(&statusBar_->menu(), &QMenu::aboutToShow, this, &MenuController::menuWillOpen);
    connect(&statusBar_->menu(), &QMenu::aboutToHide, this, &MenuController::menuDidClose);

    // The first menu: the disconnected form.
    show(builder_.deviceStateMenu(DeviceState::disconnected));
}

MenuController::~MenuController() {
    deviceManager_.removeListener(*this);
    networkManager_.removeListener(*this);
}

// Asks the manager each time rather than keeping a flag, so the answer can differ from
// pendingState_, which holds the state of an earlier update.
bool MenuController::signedIn() const {
    return deviceManager_.deviceState().kind() == DeviceState::connectedAuthenticated;
}

void MenuController::onDeviceUpdate(const DeviceUpdate& update) {
    switch (update.kind()) {
    case DeviceUpdate::Kind::deviceState:
        updateDeviceSection(update.newState());
        break;
    case DeviceUpdate::Kind::softwareUpdate:
        // Outside the signed-in state the device-state menu stays; a full menu here would replace
        // it.
        if (signedIn()) {
            updateMenu();
        }
        break;
    case DeviceUpdate::Kind::orbelConfiguration:
    case DeviceUpdate::Kind::manualConfigurationRequired:
        break;
    }
}

void MenuController::onNetworkUpdate(const NetworkUpdate& update) {
    // Before sign-in the icon and menu picture the device, so network updates must not reach
    // either.
    if (!signedIn()) {
        return;
    }
    switch (update.kind()) {
    case NetworkUpdate::Kind::networkState:
        updateMenu();
        // The icon changes now, while the menu waits for the next turn of the event loop.
        // networkState() is dereferenced on the strength of the kind checked by the switch.
        updateStatusBarIcon(update.networkState()->newState);
        break;
    case NetworkUpdate::Kind::isScanning:
    case NetworkUpdate::Kind::networkList:
    case NetworkUpdate::Kind::ipBlocked:
    case NetworkUpdate::Kind::captivePortalMode:
        updateMenu();
        break;
    case NetworkUpdate::Kind::forwardingUpdated:
    case NetworkUpdate::Kind::networkAdded:
    case NetworkUpdate::Kind::networkWarningsUpdated:
        break;
    }
}

void MenuController::updateMenu() {
    // The latest request wins: a device section asked for earlier in the same turn is replaced,
    // and only the full menu is built.
    pending_ = Pending::fullMenu;
    schedule();
}

// Draws at once and leaves a scheduled rebuild in place; that one then draws only if something has
// changed since.
void MenuController::refresh() {
    show(signedIn() ? builder_.fullMenu() : builder_.deviceStateMenu(deviceManager_.deviceState()));
}

void MenuController::updateDeviceSection(const DeviceState& state) {
    pending_ = Pending::deviceSection;
    // The section is built from this stored state, not from the manager's state when the timer
    // fires. Of several states in one turn, the last is shown.
    pendingState_ = state;
    schedule();
}

void MenuController::schedule() {
    if (posted_) {
        return;
    }
    // One timer serves all requests until it fires: a scan update, a network list and a blocked
    // address in the same turn give one rebuild. With this as the timer's context, the call is
    // dropped if the controller is destroyed first.
    posted_ = true;
    QTimer::singleShot(0, this, &MenuController::applyPending);
}

void MenuController::applyPending() {
    // Both the flag and the request are cleared before drawing, so that a request made while
    // show() runs, such as from a modelChanged slot, posts a new timer instead of being lost.
    posted_ = false;
    const Pending pending = std::exchange(pending_, Pending::nothing);
    if (pending == Pending::fullMenu) {
        show(builder_.fullMenu());
        dots_->update();
    } else if (pending == Pending::deviceSection) {
        // Once signed in, the dots and the icon belong to the network updates, so this branch
        // leaves them alone.
        if (pendingState_.kind() != DeviceState::connectedAuthenticated) {
            dots_->clear();
            applyDeviceStateIcon(pendingState_);
        }
        show(builder_.deviceStateMenu(pendingState_));
    }
}

void MenuController::show(const MenuModel& model) {
    // Opening the menu refetches the connection, which rebuilds it: most rebuilds change nothing.
    if (renders_ > 0 && std::equal(model.begin(), model.end(), model_.begin(), model_.end())) {
        return;
    }
    // Stored before drawing and announced last, so that a modelChanged slot reading model() or
    // renders() finds the new values. The renders_ test above lets the first model through even if
    // it equals the empty model_.
    model_ = model;
    renderer_->render(model_);
    ++renders_;
    emit modelChanged();
}

void MenuController::applyDeviceStateIcon(const DeviceState& state) {
    StatusBar& bar = *statusBar_;
    switch (state.kind()) {
    case DeviceState::connectedNotAuthenticated:
        bar.stopAnimation(QStringLiteral("tray"));
        break;
    case DeviceState::detected:
        // The still image replaces whatever was shown before, until the animation's first frame
        // arrives. The initializing and rebooting states skip this and animate straight from the
        // present image.
        bar.stopAnimation(QStringLiteral("DeviceNotConnected"));
        bar.animate(initializingArray);
        break;
    case DeviceState::initializing:
    case DeviceState::rebooting:
        bar.animate(initializingArray);
        break;
    case DeviceState::disconnected:
        bar.stopAnimation(QStringLiteral("DeviceNotConnected"));
        break;
    case DeviceState::rebootRequired:
    case DeviceState::error:
        bar.stopAnimation(QStringLiteral("DeviceError"));
        break;
    // The icon stays as it is, with any running animation. applyPending() does not call this for
    // the signed-in state.
    case DeviceState::initialized:
    case DeviceState::connectedAuthenticated:
        break;
    }
}

QString MenuController::connectionImageName(const Connection& connection) const {
    // Until a configuration is known, the Orbel counts as having Wi-Fi: no configuration gives
    // true, one with features.wifi off gives false.
    const auto configuration = deviceManager_.configuration();
    return connection.statusImageName(!configuration || configuration->features.wifi);
}

void MenuController::updateStatusBarIcon(const NetworkState& state) {
    StatusBar& bar = *statusBar_;
    switch (state.kind()) {
    case NetworkState::Kind::connecting:
        bar.animate(connectingArray);
        break;
    case NetworkState::Kind::connectingFailed:
        bar.stopAnimation(QStringLiteral("WifiNotConnected"));
        break;
    case NetworkState::Kind::disconnecting: {
        // connectingArray is shared and constant, so a copy is reversed: the frames run 3, 2, 1
        // while disconnecting.
        QStringList reversed = connectingArray;
        std::reverse(reversed.begin(), reversed.end());
        bar.animate(reversed);
        break;
    }
    case NetworkState::Kind::disconnected:
        bar.stopAnimation(connectionImageName(networkManager_.currentConnection()));
        break;
    case NetworkState::Kind::connected:
        // A connected state that carries no connection falls back to the empty one's image, rather
        // than reading a missing value.
        bar.stopAnimation(connectionImageName(state.connection().value_or(Connection::empty())));
        break;
    }
}

void MenuController::menuWillOpen() {
    // The header shows what is known of the Orbel now, from its first text.
    const MenuEntry branding = builder_.brandingEntry();
    const auto current = std::find_if(model_.begin(), model_.end(), [](const MenuEntry& entry) {
        return entry.kind == MenuEntry::Kind::branding;
    });
    if (current != model_.end() && current->lines != branding.lines) {
        *current = branding;
        // Drawn directly, because model_ already holds the new entry and show() would find nothing
        // changed if given it. Neither renders_ nor modelChanged reports this redraw. Only the
        // entry's lines are compared, so a difference elsewhere in it does not cause one.
        renderer_->render(model_);
    }
    switch (deviceManager_.deviceState().kind()) {
    case DeviceState::connectedAuthenticated:
        // The task is not awaited: a QCoro task starts running at the call, so the hold is on the
        // menu before this handler returns, and the fetch goes on by itself.
        refreshConnection();
        break;
    case DeviceState::connectedNotAuthenticated:
        // The user may have closed the onboarding window: bring it back once the menu has closed,
        // so that it does not cover the open menu.
        reshowOnboarding_ = true;
        break;
    default:
        break;
    }
}

QCoro::Task<> MenuController::refreshConnection() {
    // The host shows the menu with the rows the answer brings (the network manager's update
    // rebuilds the menu), unless the answer is slow.
    const MenuOpeningHold hold(statusBar_->menu());
    // The hold lives in the coroutine's frame, so it is released when the fetch ends, whether it
    // succeeds or throws. No member is touched after the wait, as the controller may be gone by
    // then.
    co_await networkManager_.fetchConnection();
}

void MenuController::menuDidClose() {
    // The flag is cleared on every close, and the state is checked again because sign-in may have
    // finished while the menu was open.
    if (std::exchange(reshowOnboarding_, false) &&
        deviceManager_.deviceState().kind() == DeviceState::connectedNotAuthenticated) {
        windowManager_.showOnboardingWindow(networkManager_, deviceManager_);
    }
}

void MenuController::activate(const MenuEntry& entry, bool isAccessory) {
    // A row and its accessory carry separate actions, and a click runs just one of them.
    const MenuAction action = isAccessory ? entry.accessoryAction : entry.action;
    switch (action) {
    case MenuAction::none:
        break;
    case MenuAction::signOut:
        signOut();
        break;
    case MenuAction::showIPBlocking:
        windowManager_.showProtectWindow(networkManager_);
        break;
    case MenuAction::showSettings:
        windowManager_.showSettingsWindow(networkManager_, deviceManager_, systemNetworkingManager_);
        break;
    case MenuAction::quit:
        ShellPrompts::confirmQuit(windowManager_, environment_.quit);
        break;
    case MenuAction::rescan:
        deviceManager_.rediscoverDevice();
        break;
    case MenuAction::showOnboarding:
        windowManager_.showOnboardingWindow(networkManager_, deviceManager_);
        break;
    case MenuAction::showHiddenNetworkConnectWindow:
        windowManager_.showConnectHiddenNetworkWindow(networkManager_);
        break;
    case MenuAction::openCaptivePortal:
        environment_.openURL(environment_.captivePortalProbeURL());
        break;
    case MenuAction::connectWifi:
        // A row without a network does nothing. Otherwise wifiClickAction() alone decides between
        // leaving, joining and asking for a password, so the choice has one place to change.
        if (entry.network) {
            switch (wifiClickAction(*entry.network)) {
            case WifiClickAction::disconnect:
                disconnectCurrentNetwork();
                break;
            case WifiClickAction::joinSaved:
                joinSavedNetwork(*entry.network);
                break;
            case WifiClickAction::joinOpen:
                joinOpenNetwork(*entry.network);
                break;
            case WifiClickAction::askPassword:
                showPasswordWindow(*entry.network);
                break;
            }
        }
        break;
    case MenuAction::showError:
        showError(entry.detail);
        break;
    case MenuAction::dismissSoftwareUpdate:
        deviceManager_.setSoftwareUpdateState(SoftwareUpdateState::none);
        break;
    }
}

namespace {
// Runs a network operation whose outcome reaches the menu through the manager's updates.
QCoro::Task<> dropFailure(QCoro::Task<> operation) {
    // The callers drop the returned task, so nobody would see an exception that left it. It ends
    // here as a log line, with no alert to the user.
    try {
        co_await std::move(operation);
    } catch (const std::exception& error) {
        Log::info(QStringLiteral("Menu network action failed: ") + displayMessage(error));
    }
}
} // namespace

void MenuController::disconnectCurrentNetwork() {
    dropFailure(networkManager_.disconnect());
}

void MenuController::joinSavedNetwork(const WifiNetwork& network) {
    dropFailure(networkManager_.initiateConnection(network, false));
}

void MenuController::joinOpenNetwork(const WifiNetwork& network) {
    dropFailure(networkManager_.connect(network, std::nullopt));
}

void MenuController::showPasswordWindow(const WifiNetwork& network) {
    windowManager_.showConnectWifiWindow(network, networkManager_);
}

void MenuController::retryDeviceConnection() {
    // The state is reset before the search, which the rescan action does not do.
    deviceManager_.setDeviceState(DeviceState::disconnected);
    deviceManager_.rediscoverDevice();
}

QCoro::Task<> MenuController::signOut() {
    // After a wait the controller may no longer exist. The managers are therefore taken as local
    // references, which stay usable without it, and self tells whether to go on.
    QPointer<MenuController> self(this);
    IWindowManager& windows = windowManager_;
    IDeviceManager& device = deviceManager_;
    const QString title = QStringLiteral("Sign Out");
    const QString message =
        QStringLiteral("Are you sure you want to sign out? Signing out will prevent internet "
                       "access.\n\nYou will need to request the Sign\u2011In Code via email and sign in "
                       "to re-access the internet.");
    const bool confirmed =
        co_await windows.confirm(title, message, QStringLiteral("Sign Out"), AlertStyle::critical);
    if (!confirmed || !self) {
        co_return;
    }
    // The text is carried out of the handler because C++ does not allow co_await inside a catch
    // block. Empty means that signing out succeeded.
    QString failure;
    try {
        co_await device.signOut();
    } catch (const std::exception& error) {
        failure = displayMessage(error);
    }
    if (!failure.isEmpty() && self) {
        co_await windows.report(QStringLiteral("Error Signing Out"), failure);
    }
}

QCoro::Task<> MenuController::showError(QString message) {
    // The message is a parameter by value, and the mismatch below is copied before the alert
    // opens: rows may be rebuilt and the device state may change while the user decides, yet the
    // buttons and the answer must refer to the same error.
    QPointer<MenuController> self(this);
    // An Orbel whose certificate changed may be trusted again from here, after a confirmation.
    const std::optional<CertificateMismatchError> mismatch =
        deviceManager_.deviceState().certificateMismatch();
    const int response = co_await windowManager_.showAlert(
        ShellPrompts::orbelErrorTitle(), message, ShellPrompts::orbelErrorButtons(mismatch.has_value()),
        AlertStyle::critical);
    // The first button retries. The next one, firstButtonResponse + 1, counts only if there was a
    // mismatch when the alert was built.
    if (self && response == IWindowManager::firstButtonResponse) {
        self->retryDeviceConnection();
    } else if (self && mismatch && response == IWindowManager::firstButtonResponse + 1) {
        co_await self->confirmNewCertificate(*mismatch);
    }
}

QCoro::Task<> MenuController::confirmNewCertificate(CertificateMismatchError mismatch) {
    QPointer<MenuController> self(this);
    const bool confirmed = co_await windowManager_.confirm(
        ShellPrompts::newCertificateTitle(),
        ShellPrompts::newCertificateMessage(mismatch.presentedFingerprint(), mismatch.pinnedFingerprints()),
        QStringLiteral("Trust"), AlertStyle::critical);
    if (self && confirmed) {
        // Trusts the very fingerprint the user was shown, from the coroutine's own copy, even if
        // the device state has changed during the dialog.
        self->deviceManager_.trustPresentedCertificate(mismatch.presentedFingerprint());
    }
}
