#pragma once

#include "AccessPoint.h"
#include "ModelHashing.h"
#include "SignalStrength.h"

#include <QList>
#include <QString>

#include <optional>

// One network name as the Orbel sees it: from a scan, its saved networks or the current connection.
struct WifiNetwork {
    QString ssid;
    std::optional<qint64> id;                        // saved-network id; absent when not saved
    std::optional<QList<AccessPoint>> accessPoints;  // absent unless built from a scan
    std::optional<AccessPoint> connectedAccessPoint; // only for the network of the current connection

    // The connected access point's strength, else the strongest access point's (first of equals),
    // else none.
    std::optional<SignalStrength> signalStrength() const;
    // The connected access point's flag, else true without a list, false for an empty list,
    // else whether any access point is secured.
    bool hasSecurity() const;
    // The image of the network's row in the Wi-Fi lists, e.g. "WifiKnownGoodStrengthInsecure".
    QString statusIconName() const;

    bool operator==(const WifiNetwork&) const = default;
};

size_t qHash(const WifiNetwork& network, size_t seed = 0);

// The order of the network list: whether a goes before b. Equal strengths (or none on both
// sides) order by SSID descending; otherwise the higher level goes first. A network with a
// strength goes before one without, so the order stays strict and sorting is always safe.
bool compareNetworks(const WifiNetwork& a, const WifiNetwork& b);
