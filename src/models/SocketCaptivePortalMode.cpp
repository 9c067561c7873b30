/*
 * Decodes the single "active" flag from the message's JSON object and describes it for the log as
 * true or false.
 */
#include "SocketCaptivePortalMode.h"

#include "RecordDescription.h"

SocketCaptivePortalMode SocketCaptivePortalMode::decode(const JsonReader& r) {
    return {r.boolean(QStringLiteral("active"))};
}

QString SocketCaptivePortalMode::toLogString() const {
    return RecordDescription(QStringLiteral("SocketCaptivePortalMode"))
        .field(QStringLiteral("active"), active)
        .text();
}
