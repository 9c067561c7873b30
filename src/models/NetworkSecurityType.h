#pragma once

#include <QList>
#include <QString>

#include <optional>

// The security modes offered when joining a hidden network.
enum class NetworkSecurityType { noSecurity, wpa, wpa2 };

// "None", "WPA/WPA2", "WPA2/WPA3".
QString rawValue(NetworkSecurityType type);
// Exact match of a raw value, else none.
std::optional<NetworkSecurityType> networkSecurityTypeFromRawValue(const QString& text);
// The three types in declaration order.
QList<NetworkSecurityType> allNetworkSecurityTypes();

inline size_t qHash(NetworkSecurityType type, size_t seed = 0) {
    return qHash(rawValue(type), seed);
}
