/*
 * Turns the wire record of the uplink into a Connection, picks the status image for it and hashes
 * it. The two uplinks are decided independently, so a record can yield both, one or neither, and
 * the remaining fields are copied whatever the uplinks are.
 */
#include "Connection.h"

#include "APIConnection.h"

Connection Connection::fromAPIConnection(const APIConnection& record) {
    Connection connection;
    // Half a description is not enough: a network without its bss, or the reverse, leaves wifi
    // empty.
    if (record.network && record.bss) {
        WifiNetwork network{record.network->ssid, record.network->networkID, std::nullopt,
                            AccessPoint::fromAPIAccessPoint(*record.bss)};
        connection.wifi =
            WirelessConnection{std::move(network), NetworkAddresses{record.networkAddresses.localIp,
                                                                    record.networkAddresses.gatewayIp}};
    }
    // The gateway may be missing, but a wired record holding only a gateway gives no Ethernet.
    if (record.wiredNetworkAddresses && record.wiredNetworkAddresses->localIp) {
        connection.ethernet = WiredConnection{
            NetworkAddresses{record.wiredNetworkAddresses->localIp, record.wiredNetworkAddresses->gatewayIp}};
    }
    connection.haverelState = record.haverelState;
    if (record.haverelConnections) {
        connection.yorvIp = record.haverelConnections->localIp;
    }
    connection.captivePortalDetected = record.captivePortalDetected;
    connection.forwarding = record.forwarding;
    connection.internetAccess = record.internetAccess;
    connection.publicIp = record.publicIp;
    return connection;
}

// Ethernet is tested first, so with both uplinks present the wired image wins and the Wi-Fi
// strength is not looked at.
QString Connection::statusImageName(bool hasWifi) const {
    if (ethernet) {
        return QStringLiteral("wiredConnection");
    }
    if (!wifi) {
        return hasWifi ? QStringLiteral("WifiNotConnected") : QStringLiteral("wiredNotConnected");
    }
    return wirelessStatusImageName(wifi);
}

// Threads the seed through the same fields that the defaulted equality compares, so equal
// connections hash equally. A field added to the struct belongs here too.
size_t qHash(const Connection& c, size_t seed) {
    seed = ModelHashing::optional(c.wifi, seed);
    seed = ModelHashing::optional(c.ethernet, seed);
    seed = qHashMulti(seed, c.haverelState);
    seed = ModelHashing::optional(c.yorvIp, seed);
    seed = qHashMulti(seed, c.captivePortalDetected, c.forwarding, c.internetAccess);
    return ModelHashing::optional(c.publicIp, seed);
}
