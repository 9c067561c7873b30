#pragma once

#include "APIMicrosegmentFeatures.h"
#include "APIWANFeatures.h"
#include "JsonReader.h"

// Which uplinks and ports the Orbel has: reply of the features request.
struct APIFeatures {
    APIWANFeatures wan;                   // "wan"
    APIMicrosegmentFeatures microsegment; // "microsegment"

    static APIFeatures decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIFeatures&) const = default;
};
