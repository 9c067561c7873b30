/*
 * Reads the two gateway texts and the optional flag by their wire keys, filling the members by
 * position. The log uses the member names instead, and shows an absent dhcp as none.
 */
#include "SocketNetworkConfiguration.h"

#include "RecordDescription.h"

SocketNetworkConfiguration SocketNetworkConfiguration::decode(const JsonReader& r) {
    return {r.string(QStringLiteral("current_gateway")), r.string(QStringLiteral("new_gateway")),
            r.optionalBoolean(QStringLiteral("dhcp"))};
}

QString SocketNetworkConfiguration::toLogString() const {
    return RecordDescription(QStringLiteral("SocketNetworkConfiguration"))
        .field(QStringLiteral("currentGateway"), currentGateway)
        .field(QStringLiteral("newGateway"), newGateway)
        .field(QStringLiteral("dhcp"), dhcp)
        .text();
}
