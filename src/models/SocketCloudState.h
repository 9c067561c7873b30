#pragma once

#include "APICloudStatus.h"
#include "JsonReader.h"

// Payload of the event channel's "cloud_state" message.
struct SocketCloudState {
    APICloudStatus state; // "state"

    static SocketCloudState decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const SocketCloudState&) const = default;
};
