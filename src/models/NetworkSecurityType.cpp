/*
 * Converts the security modes to and from their raw texts; parsing searches the same list that
 * allNetworkSecurityTypes offers.
 */
#include "NetworkSecurityType.h"

#include "RawValue.h"

QString rawValue(NetworkSecurityType type) {
    switch (type) {
    case NetworkSecurityType::noSecurity:
        return QStringLiteral("None");
    case NetworkSecurityType::wpa:
        return QStringLiteral("WPA/WPA2");
    case NetworkSecurityType::wpa2:
        break;
    }
    return QStringLiteral("WPA2/WPA3");
}

// A new type must be added here as well, or its raw text will not be recognised.
QList<NetworkSecurityType> allNetworkSecurityTypes() {
    return {NetworkSecurityType::noSecurity, NetworkSecurityType::wpa, NetworkSecurityType::wpa2};
}

std::optional<NetworkSecurityType> networkSecurityTypeFromRawValue(const QString& text) {
    return caseWithRawValue<NetworkSecurityType>(allNetworkSecurityTypes(), text);
}
