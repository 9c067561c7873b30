#pragma once

#include "JsonReader.h"

#include <QString>

// One network saved on the Orbel.
struct APINetwork {
    qint64 networkID = 0; // "network_id"
    qint64 priority = 0;  // "priority"
    QString ssid;         // "ssid"

    static APINetwork decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APINetwork&) const = default;
};
