#pragma once

#include "JoinDialog.h"

#include <qcoro/qcorotask.h>

class INetworkManager;
class IWindowManager;
class QComboBox;
class QLineEdit;

// The hidden-network dialog: the network's name, its security type and, unless the type is
// "None", its password; Connect asks the network manager to add the network to the Orbel and join
// it. Success closes the dialog; failure shakes it and, for a critical or an unknown error, shows
// an alert. Each opening starts empty: no name or password, the first security type, the focus in
// the name.
class ConnectHiddenNetworkViewController : public JoinDialog {
    Q_OBJECT

public:
    static inline const QString noSecurityTitle = QStringLiteral("None");

    ConnectHiddenNetworkViewController(IWindowManager& windowManager, JoinDialogTimings timings = {},
                                       QWidget* parent = nullptr);

    void configure(INetworkManager* networkManager);

    QLineEdit* networkNameField() const { return networkNameField_; }
    QComboBox* securityTypePicker() const { return securityTypePicker_; }

    // A name of 1 to 32 bytes in UTF-8 that a person can read (not isNamelessSsid) and, unless
    // "None" is chosen, a password of 8 or more characters (as the user sees them).
    static bool canConnect(const QString& name, const QString& securityTitle, const QString& password);
    void updateConnectButton();
    void setConnecting(bool connecting);
    QCoro::Task<> joinHiddenNetwork();

protected:
    void resetForShow() override;

private:
    void onPopupSelect();
    bool secured() const;

    IWindowManager& windowManager_;
    INetworkManager* networkManager_ = nullptr;
    QLineEdit* networkNameField_;
    QComboBox* securityTypePicker_;
};
