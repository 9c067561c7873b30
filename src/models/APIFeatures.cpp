/*
 * Builds the feature list from two nested JSON objects, handing each to its own type's decode, and
 * assembles the log text from those parts' own log texts.
 */
#include "APIFeatures.h"

#include "RecordDescription.h"

APIFeatures APIFeatures::decode(const JsonReader& r) {
    return {APIWANFeatures::decode(r.object(QStringLiteral("wan"))),
            APIMicrosegmentFeatures::decode(r.object(QStringLiteral("microsegment")))};
}

QString APIFeatures::toLogString() const {
    return RecordDescription(QStringLiteral("APIFeatures"))
        .nested(QStringLiteral("wan"), wan.toLogString())
        .nested(QStringLiteral("microsegment"), microsegment.toLogString())
        .text();
}
