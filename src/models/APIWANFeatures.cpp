/*
 * Reads the two uplink flags from JSON and renders them for the log.
 */
#include "APIWANFeatures.h"

#include "RecordDescription.h"

APIWANFeatures APIWANFeatures::decode(const JsonReader& r) {
    // Both are bool, so only their order tells them apart.
    return {r.boolean(QStringLiteral("ethernet")), r.boolean(QStringLiteral("wifi"))};
}

QString APIWANFeatures::toLogString() const {
    return RecordDescription(QStringLiteral("APIWANFeatures"))
        .field(QStringLiteral("ethernet"), ethernet)
        .field(QStringLiteral("wifi"), wifi)
        .text();
}
