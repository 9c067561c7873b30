/*
 * Decodes new credentials and describes them for the log, where secret() is given the password's
 * label but not its value.
 */
#include "APIActivation.h"

#include "RecordDescription.h"

APIActivation APIActivation::decode(const JsonReader& r) {
    return {r.string(QStringLiteral("id")), r.string(QStringLiteral("password"))};
}

QString APIActivation::toLogString() const {
    return RecordDescription(QStringLiteral("APIActivation"))
        .field(QStringLiteral("id"), id)
        .secret(QStringLiteral("password"))
        .text();
}
