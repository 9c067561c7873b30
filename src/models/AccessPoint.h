#pragma once

#include "SignalStrength.h"

#include <QHashFunctions>
#include <QString>

struct APIAccessPoint;

// One access point seen by the Orbel's Wi-Fi radio.
struct AccessPoint {
    SignalStrength signalStrength;
    QString ssid;
    bool hasSecurity = true;

    // Grades the level and reads the security mode: "none" in any letter case is open,
    // every other text (the empty one included) secured.
    static AccessPoint fromAPIAccessPoint(const APIAccessPoint& record);

    bool operator==(const AccessPoint&) const = default;
};

inline size_t qHash(const AccessPoint& accessPoint, size_t seed = 0) {
    return qHashMulti(seed, accessPoint.signalStrength, accessPoint.ssid, accessPoint.hasSecurity);
}
