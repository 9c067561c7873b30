#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The computer's own saved Wi-Fi passwords, which the connect sheet and the password dialog offer
// to fill in; the network's SSID must match exactly.
class ISavedWifiPasswords {
public:
    virtual ~ISavedWifiPasswords() = default;
    // Whether a password is saved for exactly that SSID; never throws.
    virtual QCoro::Task<bool> hasSavedWifiPassword(QString ssid) = 0;
    // Throws when none is saved for that SSID or it cannot be read.
    virtual QCoro::Task<QString> savedWifiPassword(QString ssid) = 0;

    // The keyring's: the shared KeychainManager.
    static ISavedWifiPasswords& keyring();
};
