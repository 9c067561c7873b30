#pragma once

#include "NetworkInterface.h"
#include "NetworkInterfacePreferences.h"

#include <QString>
#include <QStringList>

#include <optional>

class QSettings;

// The system's settings, read and written through at each use (nothing is cached), so a value
// written by one caller is seen at once by all others. Defaults are applied in code and never
// stored. Keys:
//   systemWifiManagement (false), autofillPassword (true), autofillPasswordWarning (true),
//   geocodeBlockedIPAddresses (true), showWifiNetworksWhenEthernetConnected (false),
//   deviceInterface (JSON of a NetworkInterface), InterfacePrefs_<service> (JSON preferences),
//   orbelCertificateFingerprints (pinned SHA-256 fingerprints of the Orbel's certificate, hex),
//   orbelDefaultAddress (192.168.61.1), geolocationServiceURL,
//   appUpdateFeedURL (the HTTPS address of the app's signed update feed; empty: none),
//   withdrawnCredentials (the Orbel identifiers whose kept credential must not sign in: its
//   removal from the keyring was asked and not seen to succeed; identifiers only, no secret).
class UserSettingsManager {
public:
    static UserSettingsManager& shared();

    bool systemWifiManagement() const;
    void setSystemWifiManagement(bool value);
    bool autofillPassword() const;
    void setAutofillPassword(bool value);
    bool autofillPasswordWarning() const;
    void setAutofillPasswordWarning(bool value);
    bool geocodeBlockedIPAddresses() const;
    void setGeocodeBlockedIPAddresses(bool value);
    bool showWifiNetworksWhenEthernetConnected() const;
    void setShowWifiNetworksWhenEthernetConnected(bool value);

    // None when nothing is stored or the data does not decode.
    std::optional<NetworkInterface> deviceInterface() const;
    // None is stored as JSON null, which reads back as none.
    void setDeviceInterface(const std::optional<NetworkInterface>& value);

    // The default preferences when nothing is stored or the data does not decode.
    NetworkInterfacePreferences interfacePreferences(const QString& serviceName) const;
    void setInterfacePreferences(const NetworkInterfacePreferences& preferences, const QString& serviceName);

    // The settings key of a service's preferences: "InterfacePrefs_" and the name, with "%", "/"
    // and "\" percent-encoded so that a name cannot open a settings group or meet another's key.
    static QString interfacePreferencesKey(const QString& serviceName);

    QStringList orbelCertificateFingerprints() const;
    // Whether the value reached the settings file (false when it is not writable).
    bool setOrbelCertificateFingerprints(const QStringList& value);
    QString orbelDefaultAddress() const;
    void setOrbelDefaultAddress(const QString& value);
    QString geolocationServiceURL() const;
    void setGeolocationServiceURL(const QString& value);
    QString appUpdateFeedURL() const;
    void setAppUpdateFeedURL(const QString& value);
    QStringList withdrawnCredentials() const;
    // Whether the value reached the settings file; an empty list removes the key.
    bool setWithdrawnCredentials(const QStringList& value);

    UserSettingsManager(const UserSettingsManager&) = delete;
    UserSettingsManager& operator=(const UserSettingsManager&) = delete;

private:
    UserSettingsManager();
    ~UserSettingsManager();

    bool boolValue(const QString& key, bool defaultValue) const;
    // Whether the value reached the settings file.
    bool setValue(const QString& key, const QVariant& value);

    QSettings* settings_;
};
