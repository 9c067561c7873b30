#pragma once

#include "JoinDialog.h"
#include "WifiNetwork.h"

#include <QPointer>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class INetworkManager;
class ISavedWifiPasswords;
class IWindowManager;
class QTimer;

// The Wi-Fi password dialog: names the network, takes its password (or fills in the one this
// computer keeps for it, after the user allows it) and asks the network manager to join the
// Orbel's uplink to it. Success closes the dialog; failure shakes it and shows the error. The
// window manager gives it the network each time it is shown; a dialog switched to another network
// starts over, idle and empty, and a join or autofill still running for the first network has no
// further effect.
class ConnectWifiViewController : public JoinDialog {
    Q_OBJECT

public:
    static inline const QString stringsFileName = QStringLiteral("WifiConnect");

    ConnectWifiViewController(IWindowManager& windowManager,
                              std::shared_ptr<ISavedWifiPasswords> savedPasswords,
                              JoinDialogTimings timings = {}, QWidget* parent = nullptr);

    // The network to join and the manager to join it with.
    void setNetwork(const WifiNetwork& network, INetworkManager* networkManager);
    std::optional<WifiNetwork> network() const { return network_; }

    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* subtitleLabel() const { return subtitleLabel_; }
    QPushButton* autofillButton() const { return autofillButton_; }
    // Whether the autofill's join is waiting for its delay; for tests.
    bool autofillJoinPending() const;

    void updateLabels();
    // The autofill button's visibility: the "autofillPassword" setting on and a password kept for
    // exactly this SSID (not looked up with the setting off).
    void configureControls();
    void setControlsEnabled(bool enabled);
    QCoro::Task<> autofillPassword();
    QCoro::Task<> connectToNetwork();

protected:
    void endSession() override;
    void resetForShow() override;

private:
    QCoro::Task<> refreshAutofillButton();
    QString text(const QString& key) const;

    IWindowManager& windowManager_;
    std::shared_ptr<ISavedWifiPasswords> savedPasswords_;
    INetworkManager* networkManager_ = nullptr;
    std::optional<WifiNetwork> network_;
    QLabel* titleLabel_;
    QLabel* subtitleLabel_;
    QPushButton* autofillButton_;
    QTimer* autofillJoin_;
};
