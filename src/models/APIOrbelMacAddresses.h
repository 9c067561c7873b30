#pragma once

#include "JsonReader.h"

#include <QString>

#include <optional>

// The MAC addresses of the Orbel's interfaces, as the device-information reply gives them.
struct APIOrbelMacAddresses {
    std::optional<QString> ethernet; // "ethernet"
    std::optional<QString> wifi;     // "wifi"
    QString microsegment;            // "microsegment"

    static APIOrbelMacAddresses decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIOrbelMacAddresses&) const = default;
};
