#pragma once

#include "IKeychainManager.h"
#include "NetworkManagerWifiProfiles.h"

#include <QThreadPool>

#include <memory>

// The credential store on the Secret Service: one generic-password item per Orbel, under the
// service "Yorv Authorizer: " followed by the Orbel's identifier and the account of the device
// user. The Secret Service's calls run one at a time on a worker thread of their own, so the UI
// thread never waits for them. With no Secret Service the store fails; nothing is ever written
// anywhere else. Status lines go to standard output and never carry a secret.
//
// Also reads the computer's saved Wi-Fi passwords for autofill, from NetworkManager's profiles.
class KeychainManager : public IKeychainManager {
public:
    static inline const QString servicePrefix = QStringLiteral("Yorv Authorizer: ");
    static inline const QString unknownDeviceIdentifier = QStringLiteral("Unknown Device");

    // The process-wide instance.
    static KeychainManager& shared();

    // The saved Wi-Fi passwords come from NetworkManager on that bus (the system bus by default).
    explicit KeychainManager(NetworkManagerBus networkManager = {});
    ~KeychainManager() override;

    static QString serviceName(const QString& identifier) { return servicePrefix + identifier; }

    QCoro::Task<void> saveCredential(QString identifier, QString user, QString password) override;
    QCoro::Task<Credential> retrieveCredential(QString identifier) override;
    QCoro::Task<void> deleteCredential(QString identifier) override;

    QCoro::Task<bool> hasSavedWifiPassword(QString ssid);
    // Throws KeychainError (noLocalCredentialsFound) when no profile of that SSID keeps a key.
    QCoro::Task<QString> savedWifiPassword(QString ssid);

private:
    std::unique_ptr<QThreadPool> worker_;
    NetworkManagerWifiProfiles wifiProfiles_;
};
