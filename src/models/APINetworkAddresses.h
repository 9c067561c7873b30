/*
 * Holds an uplink's own address and its gateway's as text, either of which may be absent without
 * the other.
 */
#pragma once

#include "JsonReader.h"

#include <QString>

#include <optional>

// The addresses of one uplink.
struct APINetworkAddresses {
    std::optional<QString> localIp;   // "local_ip"
    std::optional<QString> gatewayIp; // "gateway_ip"

    static APINetworkAddresses decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APINetworkAddresses&) const = default;
};
