#pragma once

#include "APIAccessPoint.h"
#include "APIHaverelConnections.h"
#include "APINetwork.h"
#include "APINetworkAddresses.h"
#include "HaverelState.h"
#include "JsonReader.h"

#include <QString>

#include <optional>

// The Orbel's current uplink connection: reply of the connection requests and payload of the
// event channel's "current_connection" message. "haverel_state" must be one of the six raw texts.
struct APIConnection {
    bool connected = false;                                   // "connected"
    std::optional<APIAccessPoint> bss;                        // "bss"
    std::optional<APINetwork> network;                        // "network"
    HaverelState haverelState = HaverelState::unknown;        // "haverel_state"
    bool captivePortalDetected = false;                       // "captive_portal_detected"
    bool forwarding = false;                                  // "forwarding"
    bool internetAccess = false;                              // "internet_access"
    APINetworkAddresses networkAddresses;                     // "network_addresses"
    std::optional<APINetworkAddresses> wiredNetworkAddresses; // "wired_network_addresses"
    std::optional<APIHaverelConnections> haverelConnections;  // "haverel_connections"
    std::optional<QString> publicIp;                          // "public_ip"

    static APIConnection decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIConnection&) const = default;
};
