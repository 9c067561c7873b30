#pragma once

#include "JsonReader.h"

// The uplink side of the feature list.
struct APIWANFeatures {
    bool ethernet = false; // "ethernet"
    bool wifi = false;     // "wifi"

    static APIWANFeatures decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIWANFeatures&) const = default;
};
