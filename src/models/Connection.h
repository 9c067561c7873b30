#pragma once

#include "HaverelState.h"
#include "WiredConnection.h"
#include "WirelessConnection.h"

#include <QString>

#include <optional>

struct APIConnection;

// The Orbel's current uplink connection. Both uplinks may be present; with neither there is none.
struct Connection {
    std::optional<WirelessConnection> wifi;
    std::optional<WiredConnection> ethernet;
    HaverelState haverelState = HaverelState::unknown;
    std::optional<QString> yorvIp; // the Orbel's own address on the Haverel overlay
    bool captivePortalDetected = false;
    bool forwarding = false;
    bool internetAccess = false;
    std::optional<QString> publicIp;

    // Neither uplink, overlay state unknown, all flags false, no addresses.
    static Connection empty() { return {}; }
    // Never fails: Wi-Fi only with both "network" and "bss", Ethernet only with a wired local address.
    static Connection fromAPIConnection(const APIConnection& record);

    // "wiredConnection" with Ethernet; without Wi-Fi "WifiNotConnected" (hasWifi) or
    // "wiredNotConnected"; else "WifiBars" + the strength's name + "Strength".
    QString statusImageName(bool hasWifi) const;

    bool operator==(const Connection&) const = default;
};

size_t qHash(const Connection& connection, size_t seed = 0);
