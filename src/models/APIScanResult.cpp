/*
 * Decodes a scan's list of access points and its timestamp through the shared record-list helpers,
 * and renders both for the log.
 */
#include "APIScanResult.h"

#include "RecordDescription.h"
#include "WireRecord.h"

APIScanResult APIScanResult::decode(const JsonReader& r) {
    const QString key = QStringLiteral("visible_aps");
    // The array travels with its own path: a reader at "x" passes "x.visible_aps".
    return {decodeRecordList<APIAccessPoint>(r.array(key), r.path() + u'.' + key),
            r.string(QStringLiteral("timestamp"))};
}

QString APIScanResult::toLogString() const {
    return RecordDescription(QStringLiteral("APIScanResult"))
        .nested(QStringLiteral("accessPoints"), describeRecordList(accessPoints))
        .field(QStringLiteral("timestamp"), timestamp)
        .text();
}
