/*
 * Reads an alert from its JSON object and describes it for the log. The decoded values fill the
 * struct by position, so they must follow its member order.
 */
#include "SocketAlert.h"

#include "RecordDescription.h"

SocketAlert SocketAlert::decode(const JsonReader& r) {
    return {r.integer(QStringLiteral("code")), r.string(QStringLiteral("message")),
            r.string(QStringLiteral("timestamp")), r.optionalStringMap(QStringLiteral("data"))};
}

// An absent data map logs as none, an empty one as {}.
QString SocketAlert::toLogString() const {
    return RecordDescription(QStringLiteral("SocketAlert"))
        .field(QStringLiteral("code"), code)
        .field(QStringLiteral("message"), message)
        .field(QStringLiteral("timestamp"), timestamp)
        .field(QStringLiteral("data"), data)
        .text();
}
