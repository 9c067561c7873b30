/*
 * Builds network test values in layers, each helper starting from the one before: a scanned
 * network has one access point and no id, a saved one adds the id, a joined one adds the connected
 * access point, and a Wi-Fi connection wraps the joined one. Each call returns a fresh value, so a
 * test can change its copy freely.
 */
#pragma once

#include "Connection.h"
#include "OrbelConfiguration.h"
#include "WifiNetwork.h"

// Networks and connections for the network screens' tests.
namespace NetworkTestData {

inline AccessPoint accessPoint(const QString& ssid, qint64 level, bool secured = true) {
    return AccessPoint{SignalStrength::fromLevel(level), ssid, secured};
}

// An unsaved network seen by the scan.
inline WifiNetwork scanned(const QString& ssid, qint64 level = 70, bool secured = true) {
    return WifiNetwork{ssid, std::nullopt, QList<AccessPoint>{accessPoint(ssid, level, secured)},
                       std::nullopt};
}

inline WifiNetwork saved(const QString& ssid, qint64 id, qint64 level = 70) {
    WifiNetwork network = scanned(ssid, level);
    network.id = id;
    return network;
}

// The network the Orbel is joined to.
inline WifiNetwork joined(const QString& ssid, qint64 id = 1) {
    WifiNetwork network = saved(ssid, id);
    // Level 70 is also the default saved() passes on, so this equals the access point already in
    // the network's list.
    network.connectedAccessPoint = accessPoint(ssid, 70);
    return network;
}

inline Connection wifiConnection(const QString& ssid) {
    Connection connection;
    connection.wifi = WirelessConnection{
        joined(ssid), NetworkAddresses{QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.1")}};
    connection.publicIp = QStringLiteral("203.0.113.7");
    return connection;
}

inline OrbelConfiguration configuration(bool wifi, bool ethernet,
                                        std::optional<QString> wifiMac = std::nullopt,
                                        std::optional<QString> ethernetMac = std::nullopt) {
    OrbelConfiguration config;
    // Without arguments both optional addresses stay empty; the third is set for each
    // configuration.
    config.info.macAddresses = {std::move(wifiMac), std::move(ethernetMac), QStringLiteral("micro")};
    config.features = {wifi, ethernet, false};
    return config;
}

} // namespace NetworkTestData
