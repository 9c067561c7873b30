/*
 * Reads the interface addresses from JSON and renders them for the log. The first two go through
 * the optional accessor, so either may be empty; the third is a plain string.
 */
#include "APIOrbelMacAddresses.h"

#include "RecordDescription.h"

APIOrbelMacAddresses APIOrbelMacAddresses::decode(const JsonReader& r) {
    return {r.optionalString(QStringLiteral("ethernet")), r.optionalString(QStringLiteral("wifi")),
            r.string(QStringLiteral("microsegment"))};
}

QString APIOrbelMacAddresses::toLogString() const {
    return RecordDescription(QStringLiteral("APIOrbelMacAddresses"))
        .field(QStringLiteral("ethernet"), ethernet)
        .field(QStringLiteral("wifi"), wifi)
        .field(QStringLiteral("microsegment"), microsegment)
        .text();
}
