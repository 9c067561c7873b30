#pragma once

#include "ISavedWifiPasswords.h"

class KeychainManager;

// The saved Wi-Fi passwords of the credential store (NetworkManager's Wi-Fi profiles).
class KeychainSavedWifiPasswords : public ISavedWifiPasswords {
public:
    explicit KeychainSavedWifiPasswords(KeychainManager& keychain);

    QCoro::Task<bool> hasSavedWifiPassword(QString ssid) override;
    QCoro::Task<QString> savedWifiPassword(QString ssid) override;

private:
    KeychainManager& keychain_;
};
