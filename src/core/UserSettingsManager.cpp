/*
 * Reads and writes the application's persistent settings through one QSettings object owned by a
 * process-wide instance. Getters fetch the stored QVariant and convert it, with a fallback when
 * the key is absent; the structured values travel as JSON bytes and also fall back when they do
 * not decode. Writes go through setValue, which flushes to storage and reports the outcome, apart
 * from the removal in setWithdrawnCredentials, which takes the same steps itself. The setters for
 * fingerprints and withdrawn credentials pass that outcome on; the others drop it.
 */
#include "UserSettingsManager.h"

#include "JsonReader.h"

#include <QSettings>

#include <cstdio>

namespace {
// These texts are part of the stored format: after changing one, a value saved under the old text
// is no longer found and its getter falls back to the default.
const QString systemWifiManagementKey = QStringLiteral("systemWifiManagement");
const QString autofillPasswordKey = QStringLiteral("autofillPassword");
const QString autofillPasswordWarningKey = QStringLiteral("autofillPasswordWarning");
const QString geocodeBlockedIPAddressesKey = QStringLiteral("geocodeBlockedIPAddresses");
const QString showWifiNetworksWhenEthernetConnectedKey =
    QStringLiteral("showWifiNetworksWhenEthernetConnected");
const QString deviceInterfaceKey = QStringLiteral("deviceInterface");
const QString orbelCertificateFingerprintsKey = QStringLiteral("orbelCertificateFingerprints");
const QString orbelDefaultAddressKey = QStringLiteral("orbelDefaultAddress");
const QString geolocationServiceURLKey = QStringLiteral("geolocationServiceURL");
const QString appUpdateFeedURLKey = QStringLiteral("appUpdateFeedURL");
const QString withdrawnCredentialsKey = QStringLiteral("withdrawnCredentials");
} // namespace

UserSettingsManager& UserSettingsManager::shared() {
    // Built on the first call, once even if threads race for it, and destroyed at normal program
    // exit.
    static UserSettingsManager instance;
    return instance;
}

UserSettingsManager::UserSettingsManager()
    : settings_(new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Yorv"),
                              QStringLiteral("YorvClient"))) {}

UserSettingsManager::~UserSettingsManager() {
    delete settings_;
}

// The default stands in for an absent key only. A stored false is a valid QVariant, so it wins
// over a default of true, as when autofillPassword has been turned off.
bool UserSettingsManager::boolValue(const QString& key, bool defaultValue) const {
    const QVariant value = settings_->value(key);
    return value.isValid() ? value.toBool() : defaultValue;
}

bool UserSettingsManager::setValue(const QString& key, const QVariant& value) {
    settings_->setValue(key, value);
    // QSettings may hold a change in memory for a while; sync writes it out now, so that the
    // status read next covers this write.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool UserSettingsManager::systemWifiManagement() const {
    return boolValue(systemWifiManagementKey, false);
}
void UserSettingsManager::setSystemWifiManagement(bool value) {
    setValue(systemWifiManagementKey, value);
}
bool UserSettingsManager::autofillPassword() const {
    return boolValue(autofillPasswordKey, true);
}
void UserSettingsManager::setAutofillPassword(bool value) {
    setValue(autofillPasswordKey, value);
}
bool UserSettingsManager::autofillPasswordWarning() const {
    return boolValue(autofillPasswordWarningKey, true);
}
void UserSettingsManager::setAutofillPasswordWarning(bool value) {
    setValue(autofillPasswordWarningKey, value);
}
bool UserSettingsManager::geocodeBlockedIPAddresses() const {
    return boolValue(geocodeBlockedIPAddressesKey, true);
}
void UserSettingsManager::setGeocodeBlockedIPAddresses(bool value) {
    setValue(geocodeBlockedIPAddressesKey, value);
}
bool UserSettingsManager::showWifiNetworksWhenEthernetConnected() const {
    return boolValue(showWifiNetworksWhenEthernetConnectedKey, false);
}
void UserSettingsManager::setShowWifiNetworksWhenEthernetConnected(bool value) {
    setValue(showWifiNetworksWhenEthernetConnectedKey, value);
}

std::optional<NetworkInterface> UserSettingsManager::deviceInterface() const {
    const QByteArray data = settings_->value(deviceInterfaceKey).toByteArray();
    // An absent key gives an empty array and ends here, while a stored "null" has four bytes and
    // goes on to fromJson.
    if (data.isEmpty()) {
        return std::nullopt;
    }
    try {
        return NetworkInterface::fromJson(data);
    } catch (const JsonDecodeError&) {
        return std::nullopt; // includes the JSON null that an absent interface is stored as
    }
}

void UserSettingsManager::setDeviceInterface(const std::optional<NetworkInterface>& value) {
    setValue(deviceInterfaceKey, value ? value->toJson() : QByteArray("null"));
}

QString UserSettingsManager::interfacePreferencesKey(const QString& serviceName) {
    QString escaped;
    escaped.reserve(serviceName.size());
    // Each character is looked at once and the output is not scanned again: "a/b" becomes "a%2Fb",
    // while a service really named "a%2Fb" becomes "a%252Fb". Without the "%" case both would
    // share one key.
    for (const QChar c : serviceName) {
        if (c == u'%') {
            escaped += QStringLiteral("%25");
        } else if (c == u'/') {
            escaped += QStringLiteral("%2F");
        } else if (c == u'\\') {
            escaped += QStringLiteral("%5C");
        } else {
            escaped += c;
        }
    }
    return QStringLiteral("InterfacePrefs_") + escaped;
}

NetworkInterfacePreferences UserSettingsManager::interfacePreferences(const QString& serviceName) const {
    const QByteArray data = settings_->value(interfacePreferencesKey(serviceName)).toByteArray();
    if (data.isEmpty()) {
        return {};
    }
    try {
        return NetworkInterfacePreferences::fromJson(data);
    } catch (const JsonDecodeError&) {
        // Bytes that do not decode stay in the settings until the next save; only the returned
        // value is the default.
        return {};
    }
}

void UserSettingsManager::setInterfacePreferences(const NetworkInterfacePreferences& preferences,
                                                  const QString& serviceName) {
    const QByteArray data = preferences.toJson();
    // Leaving before the write keeps whatever was stored for this service earlier; the caller is
    // not told.
    if (data.isEmpty()) {
        std::puts("Failed to save preferences");
        return;
    }
    setValue(interfacePreferencesKey(serviceName), data);
}

QStringList UserSettingsManager::orbelCertificateFingerprints() const {
    return settings_->value(orbelCertificateFingerprintsKey).toStringList();
}
bool UserSettingsManager::setOrbelCertificateFingerprints(const QStringList& value) {
    return setValue(orbelCertificateFingerprintsKey, value);
}
QString UserSettingsManager::orbelDefaultAddress() const {
    // The fallback applies to an absent key only; an empty text that was stored comes back empty.
    return settings_->value(orbelDefaultAddressKey, QStringLiteral("192.168.61.1")).toString();
}
void UserSettingsManager::setOrbelDefaultAddress(const QString& value) {
    setValue(orbelDefaultAddressKey, value);
}
QString UserSettingsManager::geolocationServiceURL() const {
    return settings_->value(geolocationServiceURLKey, QStringLiteral("https://ipapi.co")).toString();
}
void UserSettingsManager::setGeolocationServiceURL(const QString& value) {
    setValue(geolocationServiceURLKey, value);
}

QString UserSettingsManager::appUpdateFeedURL() const {
    return settings_->value(appUpdateFeedURLKey).toString();
}
void UserSettingsManager::setAppUpdateFeedURL(const QString& value) {
    setValue(appUpdateFeedURLKey, value);
}

QStringList UserSettingsManager::withdrawnCredentials() const {
    return settings_->value(withdrawnCredentialsKey).toStringList();
}
bool UserSettingsManager::setWithdrawnCredentials(const QStringList& value) {
    // An absent key reads back as an empty list, so removal loses nothing. The sync and status
    // check match those of setValue, as a removal may also be held in memory at first.
    if (value.isEmpty()) {
        settings_->remove(withdrawnCredentialsKey);
        settings_->sync();
        return settings_->status() == QSettings::NoError;
    }
    return setValue(withdrawnCredentialsKey, value);
}
