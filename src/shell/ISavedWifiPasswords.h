#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The Wi-Fi passwords this computer keeps, for the password dialog's autofill; the network's SSID
// must match exactly.
class ISavedWifiPasswords {
public:
    virtual ~ISavedWifiPasswords() = default;
    virtual QCoro::Task<bool> hasSavedWifiPassword(QString ssid) = 0;
    // Throws when no password is kept for the SSID or it cannot be read.
    virtual QCoro::Task<QString> savedWifiPassword(QString ssid) = 0;
};
