#pragma once

#include "JsonReader.h"

#include <QString>

// One access point seen by the Orbel's Wi-Fi radio. The security mode stays text.
struct APIAccessPoint {
    qint64 signalStrength = 0;  // "signal_strength"
    QString ssid;               // "ssid"
    QString securityModeString; // "security_mode"; "none" in any letter case is an open network

    static APIAccessPoint decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIAccessPoint&) const = default;
};
