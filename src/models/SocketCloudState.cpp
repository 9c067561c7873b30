/*
 * Decodes the object under "state" through APICloudStatus and puts that record's own log text into
 * this one without quoting it again.
 */
#include "SocketCloudState.h"

#include "RecordDescription.h"

SocketCloudState SocketCloudState::decode(const JsonReader& r) {
    return {APICloudStatus::decode(r.object(QStringLiteral("state")))};
}

QString SocketCloudState::toLogString() const {
    return RecordDescription(QStringLiteral("SocketCloudState"))
        .nested(QStringLiteral("state"), state.toLogString())
        .text();
}
