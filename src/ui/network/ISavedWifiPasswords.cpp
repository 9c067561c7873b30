#include "ISavedWifiPasswords.h"

#include "KeychainManager.h"
#include "KeychainSavedWifiPasswords.h"

// Creates the keyring-backed instance on first use and returns that same one afterwards.
ISavedWifiPasswords& ISavedWifiPasswords::keyring() {
    static KeychainSavedWifiPasswords passwords(KeychainManager::shared());
    return passwords;
}
