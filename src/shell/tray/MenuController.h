#pragma once

#include "CertificateMismatchError.h"

#include "ListenerList.h"
#include "MenuEntry.h"
#include "MenuModelBuilder.h"
#include "ShellEnvironment.h"
#include "ShellTimings.h"
#include "StatusBar.h"

#include "DeviceUpdate.h"
#include "NetworkUpdate.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>

class IDeviceManager;
class INetworkManager;
class IWindowManager;
class MenuRenderer;
class StatusDotTracker;
class SystemNetworkingManager;

// Owns the tray icon and its menu, and keeps both in step with the device and network managers.
//
// Outside the signed-in state the menu shows one line for the device state and the footer, and
// the icon pictures the device state. Signed in, network updates rebuild the menu's model and the
// uplink state sets the icon, with the state dots over it. Rebuilds are coalesced: one runs on the
// next turn of the event loop and reads the state as it is then. A rebuilt model is drawn only
// where it differs from the one shown (see MenuRenderer).
//
// The tray icon may be shown before the managers exist (see AppDelegate::showTrayIcon); the
// controller then takes it over as it is.
class MenuController : public QObject, public Listener {
    Q_OBJECT

public:
    MenuController(IDeviceManager& deviceManager, INetworkManager& networkManager,
                   SystemNetworkingManager* systemNetworkingManager, IWindowManager& windowManager,
                   ShellEnvironment environment, ShellTimings timings = {},
                   std::unique_ptr<StatusBar> statusBar = nullptr, QObject* parent = nullptr);
    ~MenuController() override;

    static inline const QStringList connectingArray{QStringLiteral("WifiConnecting1"),
                                                    QStringLiteral("WifiConnecting2"),
                                                    QStringLiteral("WifiConnecting3")};
    static inline const QStringList initializingArray{QStringLiteral("InitializingDevice1"),
                                                      QStringLiteral("InitializingDevice2"),
                                                      QStringLiteral("InitializingDevice3")};

    StatusBar& statusBar() { return *statusBar_; }
    StatusDotTracker& dots() { return *dots_; }
    // The model the menu shows now.
    const MenuModel& model() const { return model_; }
    const MenuModelBuilder& builder() const { return builder_; }
    // How many times a changed model was drawn.
    int renders() const { return renders_; }
    const MenuRenderer& renderer() const { return *renderer_; }

    // Asks for a full rebuild on the next turn of the event loop.
    void updateMenu();
    // Rebuilds the model now from the managers' state (its times counted to now), as a window
    // showing the rows opens.
    void refresh();
    void updateDeviceSection(const DeviceState& state);
    void updateStatusBarIcon(const NetworkState& state);

    // A click on a row (or on its accessory); what the rendered rows call.
    void activate(const MenuEntry& entry, bool isAccessory = false);
    // The menu is about to open; it closed.
    void menuWillOpen();
    void menuDidClose();

    // The Wi-Fi rows' operations.
    void disconnectCurrentNetwork();
    void joinSavedNetwork(const WifiNetwork& network);
    void joinOpenNetwork(const WifiNetwork& network);
    void showPasswordWindow(const WifiNetwork& network);
    void retryDeviceConnection();

signals:
    // The menu was drawn from a new model (model()).
    void modelChanged();

private:
    void onDeviceUpdate(const DeviceUpdate& update);
    void onNetworkUpdate(const NetworkUpdate& update);
    bool signedIn() const;
    void schedule();
    void applyPending();
    void show(const MenuModel& model);
    void applyDeviceStateIcon(const DeviceState& state);
    QString connectionImageName(const Connection& connection) const;
    QCoro::Task<> signOut();
    // Fetches the connection while a host waits to show the menu.
    QCoro::Task<> refreshConnection();
    QCoro::Task<> showError(QString message);
    // Shows both fingerprints and, on the user's confirmation only, trusts the presented one.
    QCoro::Task<> confirmNewCertificate(CertificateMismatchError mismatch);

    IDeviceManager& deviceManager_;
    INetworkManager& networkManager_;
    SystemNetworkingManager* systemNetworkingManager_;
    IWindowManager& windowManager_;
    ShellEnvironment environment_;
    MenuModelBuilder builder_;
    std::unique_ptr<StatusBar> statusBar_;
    std::unique_ptr<MenuRenderer> renderer_;
    std::unique_ptr<StatusDotTracker> dots_;
    MenuModel model_;

    enum class Pending { nothing, deviceSection, fullMenu };
    Pending pending_ = Pending::nothing;
    DeviceState pendingState_;
    bool posted_ = false;
    bool reshowOnboarding_ = false;
    int renders_ = 0;
};
