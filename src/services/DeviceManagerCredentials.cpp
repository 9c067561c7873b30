// The device manager's kept credentials: reading one to sign in with, keeping and forgetting
// them. Forgetting marks the credential as withdrawn in the settings (its Orbel's identifier, no
// secret) until the keyring confirms that it is gone, so a credential the keyring failed to remove
// never signs in again; keeping a credential anew under that identifier clears the mark.
#include "DebugManager.h"
#include "DeviceManager.h"
#include "IKeychainManager.h"
#include "KeychainError.h"
#include "RecordDescription.h"
#include "UserSettingsManager.h"

namespace {

bool isWithdrawn(const QString& identifier) {
    return UserSettingsManager::shared().withdrawnCredentials().contains(identifier);
}

void markWithdrawn(const QString& identifier, bool withdrawn) {
    UserSettingsManager& settings = UserSettingsManager::shared();
    QStringList identifiers = settings.withdrawnCredentials();
    if (identifiers.contains(identifier) == withdrawn) {
        return;
    }
    if (withdrawn) {
        identifiers.append(identifier);
    } else {
        identifiers.removeAll(identifier);
    }
    if (!settings.setWithdrawnCredentials(identifiers)) {
        Log::error(QStringLiteral("The settings did not take which kept credentials are withdrawn"));
    }
}

} // namespace

QCoro::Task<std::optional<Credential>> DeviceManager::storedCredential(QString identifier) {
    if (isWithdrawn(identifier)) {
        Log::warning(QStringLiteral("Not signing in with the credential kept for %1: it was withdrawn, but the "
                                    "keyring had not removed it. Removing it again")
                         .arg(quotedForLog(identifier)));
        co_await forgetCredential(identifier);
        co_return std::nullopt;
    }
    const std::shared_ptr<IKeychainManager> keychain = keychainManager_;
    try {
        co_return co_await keychain->retrieveCredential(identifier);
    } catch (const KeychainError&) {
    } catch (const std::exception& error) {
        Log::warning(QStringLiteral("Reading the stored credentials failed: ") + displayMessage(error));
    }
    co_return std::nullopt;
}

QCoro::Task<> DeviceManager::keepCredential(QString identifier, QString user, QString password) {
    const std::shared_ptr<IKeychainManager> keychain = keychainManager_;
    co_await keychain->saveCredential(identifier, std::move(user), std::move(password));
    markWithdrawn(identifier, false);
}

QCoro::Task<bool> DeviceManager::forgetCredential(QString identifier) {
    const std::shared_ptr<IKeychainManager> keychain = keychainManager_;
    // Marked first: a start while the removal runs, or after it failed, does not use it.
    markWithdrawn(identifier, true);
    try {
        co_await keychain->deleteCredential(identifier);
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("The credential kept for %1 could not be removed (%2): it stays withdrawn, "
                                  "and no sign-in uses it")
                       .arg(quotedForLog(identifier), displayMessage(error)));
        co_return false;
    }
    markWithdrawn(identifier, false);
    co_return true;
}
