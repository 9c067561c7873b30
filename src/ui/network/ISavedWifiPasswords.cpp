#include "ISavedWifiPasswords.h"

#include "KeychainManager.h"

namespace {

class KeyringWifiPasswords : public ISavedWifiPasswords {
public:
    QCoro::Task<bool> hasSavedWifiPassword(QString ssid) override {
        return KeychainManager::shared().hasSavedWifiPassword(std::move(ssid));
    }
    QCoro::Task<QString> savedWifiPassword(QString ssid) override {
        return KeychainManager::shared().savedWifiPassword(std::move(ssid));
    }
};

} // namespace

ISavedWifiPasswords& ISavedWifiPasswords::keyring() {
    static KeyringWifiPasswords passwords;
    return passwords;
}
