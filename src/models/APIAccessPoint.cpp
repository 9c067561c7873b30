/*
 * Converts an access point between its JSON object and its log text; decode fills the struct by
 * position, so its values must follow the order of the fields.
 */
#include "APIAccessPoint.h"

#include "RecordDescription.h"

APIAccessPoint APIAccessPoint::decode(const JsonReader& r) {
    return {r.integer(QStringLiteral("signal_strength")), r.string(QStringLiteral("ssid")),
            r.string(QStringLiteral("security_mode"))};
}

QString APIAccessPoint::toLogString() const {
    return RecordDescription(QStringLiteral("APIAccessPoint"))
        .field(QStringLiteral("signalStrength"), signalStrength)
        .field(QStringLiteral("ssid"), ssid)
        .field(QStringLiteral("securityModeString"), securityModeString)
        .text();
}
