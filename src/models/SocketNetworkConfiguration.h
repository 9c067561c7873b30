#pragma once

#include "JsonReader.h"

#include <QString>

#include <optional>

// Payload of the event channel's "network_configuration" message: the Orbel's gateway address
// is changing. An absent "dhcp" is not the same as false.
struct SocketNetworkConfiguration {
    QString currentGateway;   // "current_gateway"
    QString newGateway;       // "new_gateway"
    std::optional<bool> dhcp; // "dhcp"

    static SocketNetworkConfiguration decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const SocketNetworkConfiguration&) const = default;
};
