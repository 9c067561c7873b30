/*
 * Wraps the wired uplink's addresses, so equality and hash are those of NetworkAddresses alone.
 */
#pragma once

#include "NetworkAddresses.h"

// The Ethernet uplink.
struct WiredConnection {
    NetworkAddresses addresses;

    bool operator==(const WiredConnection&) const = default;
};

inline size_t qHash(const WiredConnection& connection, size_t seed = 0) {
    return qHash(connection.addresses, seed);
}
