/*
 * Reads a saved network's two integers and its name, and renders them for the log.
 */
#include "APINetwork.h"

#include "RecordDescription.h"

APINetwork APINetwork::decode(const JsonReader& r) {
    // Filled by position: swapping the two integers would still compile.
    return {r.integer(QStringLiteral("network_id")), r.integer(QStringLiteral("priority")),
            r.string(QStringLiteral("ssid"))};
}

QString APINetwork::toLogString() const {
    return RecordDescription(QStringLiteral("APINetwork"))
        .field(QStringLiteral("networkID"), networkID)
        .field(QStringLiteral("priority"), priority)
        .field(QStringLiteral("ssid"), ssid)
        .text();
}
