/*
 * Reads one permission flag from JSON and renders it for the log under the field's own name.
 */
#include "APIPolicies.h"

#include "RecordDescription.h"

APIPolicies APIPolicies::decode(const JsonReader& r) {
    return {r.boolean(QStringLiteral("internet_access_permitted"))};
}

QString APIPolicies::toLogString() const {
    return RecordDescription(QStringLiteral("APIPolicies"))
        .field(QStringLiteral("internetAccessPermitted"), internetAccessPermitted)
        .text();
}
