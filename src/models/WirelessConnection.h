#pragma once

#include "NetworkAddresses.h"
#include "WifiNetwork.h"

#include <optional>

// The Wi-Fi uplink: the joined network (with its connected access point) and its addresses.
struct WirelessConnection {
    WifiNetwork network;
    NetworkAddresses addresses;

    bool operator==(const WirelessConnection&) const = default;
};

inline size_t qHash(const WirelessConnection& connection, size_t seed = 0) {
    return qHashMulti(seed, connection.network, connection.addresses);
}

// The image of the Wi-Fi row in the network settings: "WifiNotConnected" without a wireless
// connection, else "WifiBars" + the strength's name + "Strength".
QString wirelessStatusImageName(const std::optional<WirelessConnection>& connection);
