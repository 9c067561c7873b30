#pragma once

#include "WifiNetwork.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class IDeviceManager;
class INetworkManager;
class SystemNetworkingManager;

enum class AlertStyle { warning, informational, critical };

// One button of an alert: its title and its key ("\r" for Return, "\x1b" for Escape, empty for none).
struct AlertButton {
    QString title;
    QString keyEquivalent;
    bool operator==(const AlertButton&) const = default;
};

// Opens the app's windows (at most one of each kind; a second request brings it forward again,
// centred) and runs its alerts. The show and close operations return at once and do their work on
// a later turn of the event loop, in the order asked; the alerts are awaited, never a nested loop.
class IWindowManager {
public:
    virtual ~IWindowManager() = default;

    static constexpr int firstButtonResponse = 1000;
    // The answer to a request for an alert while one of the same title is up: that one is raised
    // instead, and this request shows nothing and chose nothing.
    static constexpr int notShownResponse = 0;

    virtual void closeAllWindows() = 0;
    virtual void showProtectWindow(INetworkManager& networkManager) = 0;
    virtual void showSettingsWindow(INetworkManager& networkManager, IDeviceManager& deviceManager,
                                    SystemNetworkingManager* systemNetworkingManager) = 0;
    virtual void showOnboardingWindow(INetworkManager& networkManager, IDeviceManager& deviceManager) = 0;
    virtual void showConnectWifiWindow(const WifiNetwork& network, INetworkManager& networkManager) = 0;
    virtual void showConnectHiddenNetworkWindow(INetworkManager& networkManager) = 0;

    // Alerts come in front of the app's windows and block them until answered; one alert of a
    // title is up at a time (see notShownResponse).
    //
    // A question with two buttons: the confirm button first, "cancel" second (Return and Escape).
    // True when the confirm button was chosen.
    virtual QCoro::Task<bool> confirm(QString title, QString message, QString confirmTitle,
                                      AlertStyle style) = 0;
    // The buttons in the given order; the answer is 1000 for the first button, 1001 for the second,
    // and so on, or 1000 + the number of buttons when the alert was closed without a button.
    virtual QCoro::Task<int> showAlert(QString title, QString message, QList<AlertButton> buttons,
                                       AlertStyle style) = 0;

    // An error report: the confirmation's two buttons ("ok", "cancel") in the critical style; the
    // answer does not matter.
    QCoro::Task<> report(QString title, QString message);

    // The buttons of a confirmation: the confirming one (Return), then "cancel" (Escape).
    static QList<AlertButton> confirmButtons(const QString& confirmTitle);
};
