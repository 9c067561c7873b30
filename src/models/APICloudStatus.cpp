/*
 * Decodes the cloud link's single flag from JSON and describes it for the log.
 */
#include "APICloudStatus.h"

#include "RecordDescription.h"

APICloudStatus APICloudStatus::decode(const JsonReader& r) {
    return {r.boolean(QStringLiteral("connected"))};
}

QString APICloudStatus::toLogString() const {
    return RecordDescription(QStringLiteral("APICloudStatus"))
        .field(QStringLiteral("connected"), connected)
        .text();
}
