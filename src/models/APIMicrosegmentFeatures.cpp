/*
 * Reads a single flag from its JSON object and renders it for the log under the same name.
 */
#include "APIMicrosegmentFeatures.h"

#include "RecordDescription.h"

APIMicrosegmentFeatures APIMicrosegmentFeatures::decode(const JsonReader& r) {
    return {r.boolean(QStringLiteral("usb"))};
}

QString APIMicrosegmentFeatures::toLogString() const {
    return RecordDescription(QStringLiteral("APIMicrosegmentFeatures"))
        .field(QStringLiteral("usb"), usb)
        .text();
}
