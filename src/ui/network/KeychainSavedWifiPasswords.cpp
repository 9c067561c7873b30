/*
 * Passes both password lookups straight on to the KeychainManager, which is held by reference and
 * so has to outlive this object.
 */
#include "KeychainSavedWifiPasswords.h"

#include "KeychainManager.h"

KeychainSavedWifiPasswords::KeychainSavedWifiPasswords(KeychainManager& keychain)
    : keychain_(keychain) {}

QCoro::Task<bool> KeychainSavedWifiPasswords::hasSavedWifiPassword(QString ssid) {
    return keychain_.hasSavedWifiPassword(std::move(ssid));
}

QCoro::Task<QString> KeychainSavedWifiPasswords::savedWifiPassword(QString ssid) {
    return keychain_.savedWifiPassword(std::move(ssid));
}
