#include "APIPurgeResponse.h"

#include "RecordDescription.h"

APIPurgeResponse APIPurgeResponse::decode(const JsonReader& r) {
    return {r.boolean(QStringLiteral("reboot_required")), r.optionalBoolean(QStringLiteral("rebooting")),
            r.optionalNumber(QStringLiteral("timeout"))};
}

QString APIPurgeResponse::toLogString() const {
    return RecordDescription(QStringLiteral("APIPurgeResponse"))
        .field(QStringLiteral("rebootRequired"), rebootRequired)
        .field(QStringLiteral("rebooting"), rebooting)
        .field(QStringLiteral("timeout"), timeout)
        .text();
}
