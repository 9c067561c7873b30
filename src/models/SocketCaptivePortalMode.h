#pragma once

#include "JsonReader.h"

// Payload of the event channel's "captive_portal_mode" message.
struct SocketCaptivePortalMode {
    bool active = false; // "active"

    static SocketCaptivePortalMode decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const SocketCaptivePortalMode&) const = default;
};
