#pragma once

#include "JsonReader.h"

// The Orbel's link to the maker's cloud: reply of the cloud-status request and the "state" of
// the event channel's cloud-state message.
struct APICloudStatus {
    bool connected = false; // "connected"

    static APICloudStatus decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APICloudStatus&) const = default;
};
