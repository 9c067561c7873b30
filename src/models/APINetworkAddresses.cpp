/*
 * Reads an uplink's two optional addresses from JSON and renders them for the log.
 */
#include "APINetworkAddresses.h"

#include "RecordDescription.h"

APINetworkAddresses APINetworkAddresses::decode(const JsonReader& r) {
    // Order follows the field declarations; both have the same type, so a swap compiles.
    return {r.optionalString(QStringLiteral("local_ip")), r.optionalString(QStringLiteral("gateway_ip"))};
}

QString APINetworkAddresses::toLogString() const {
    return RecordDescription(QStringLiteral("APINetworkAddresses"))
        .field(QStringLiteral("localIp"), localIp)
        .field(QStringLiteral("gatewayIp"), gatewayIp)
        .text();
}
