/*
 * Turns the reply into a record whose id may be absent, and renders that record for the log.
 */
#include "APILogUploadResponse.h"

#include "RecordDescription.h"

APILogUploadResponse APILogUploadResponse::decode(const JsonReader& r) {
    return {r.optionalString(QStringLiteral("upload_id"))};
}

QString APILogUploadResponse::toLogString() const {
    return RecordDescription(QStringLiteral("APILogUploadResponse"))
        .field(QStringLiteral("uploadId"), uploadId)
        .text();
}
