/*
 * Derives a network's strength, security, icon name and list order from its access points. A
 * connected access point overrides the scan list for both strength and security, and the icon name
 * and the ordering build on those results.
 */
#include "WifiNetwork.h"

#include <algorithm>

std::optional<SignalStrength> WifiNetwork::signalStrength() const {
    if (connectedAccessPoint) {
        return connectedAccessPoint->signalStrength;
    }
    // An empty list must leave here, because max_element would return the end iterator, which may
    // not be dereferenced below.
    if (!accessPoints || accessPoints->isEmpty()) {
        return std::nullopt;
    }
    // max_element keeps the first of several equal highest levels.
    const auto strongest = std::max_element(accessPoints->cbegin(), accessPoints->cend(),
                                            [](const AccessPoint& a, const AccessPoint& b) {
                                                return a.signalStrength.signal < b.signalStrength.signal;
                                            });
    return strongest->signalStrength;
}

bool WifiNetwork::hasSecurity() const {
    if (connectedAccessPoint) {
        return connectedAccessPoint->hasSecurity;
    }
    if (!accessPoints) {
        return true;
    }
    return std::any_of(accessPoints->cbegin(), accessPoints->cend(),
                       [](const AccessPoint& accessPoint) { return accessPoint.hasSecurity; });
}

QString WifiNetwork::statusIconName() const {
    const auto strength = signalStrength();
    // Without a strength the icon is fixed: neither a saved id nor missing security changes it.
    if (!strength) {
        return QStringLiteral("WifiAvailablePoorStrength");
    }
    // Connected is tested before saved, so a joined network with an id still shows as connected. A
    // saved, unconnected, open network at level 70 gives "WifiKnownExcellentStrengthInsecure".
    const QString prefix = connectedAccessPoint ? QStringLiteral("WifiConnected")
                           : id                 ? QStringLiteral("WifiKnown")
                                                : QStringLiteral("WifiAvailable");
    return prefix + strength->name + QStringLiteral("Strength") +
           (hasSecurity() ? QString() : QStringLiteral("Insecure"));
}

size_t qHash(const WifiNetwork& network, size_t seed) {
    seed = qHash(network.ssid, seed);
    seed = ModelHashing::optional(network.id, seed);
    seed = ModelHashing::optional(network.accessPoints, seed);
    return ModelHashing::optional(network.connectedAccessPoint, seed);
}

bool compareNetworks(const WifiNetwork& a, const WifiNetwork& b) {
    const auto strengthA = a.signalStrength();
    const auto strengthB = b.signalStrength();
    // Two absent strengths also compare equal, so below this test at least one is present, and the
    // last return is reached only when exactly one is.
    if (strengthA == strengthB) {
        return b.ssid < a.ssid;
    }
    if (strengthA && strengthB) {
        return strengthB->signal < strengthA->signal;
    }
    return strengthA.has_value();
}
