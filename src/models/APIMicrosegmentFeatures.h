#pragma once

#include "JsonReader.h"

// The microsegment side of the feature list.
struct APIMicrosegmentFeatures {
    bool usb = false; // "usb"

    static APIMicrosegmentFeatures decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIMicrosegmentFeatures&) const = default;
};
