/*
 * Reads two optional addresses from one JSON object and renders them for the log.
 */
#include "APIHaverelConnections.h"

#include "RecordDescription.h"

APIHaverelConnections APIHaverelConnections::decode(const JsonReader& r) {
    // Filled by position: both fields share one type, so swapped keys would still compile.
    return {r.optionalString(QStringLiteral("server_ip")), r.optionalString(QStringLiteral("local_ip"))};
}

QString APIHaverelConnections::toLogString() const {
    return RecordDescription(QStringLiteral("APIHaverelConnections"))
        .field(QStringLiteral("serverIp"), serverIp)
        .field(QStringLiteral("localIp"), localIp)
        .text();
}
