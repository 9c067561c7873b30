/*
 * Reads one device user from JSON and renders it for the log. Both dates are carried as the text
 * received, with no parsing here.
 */
#include "APIUser.h"

#include "RecordDescription.h"

APIUser APIUser::decode(const JsonReader& r) {
    // Filled by position: the first five fields are all strings, so their order must follow the
    // declarations. The last stays empty without a login date.
    return {r.string(QStringLiteral("id")),      r.string(QStringLiteral("machine_name")),
            r.string(QStringLiteral("custom")),  r.string(QStringLiteral("operating_system")),
            r.string(QStringLiteral("created")), r.optionalString(QStringLiteral("last_login"))};
}

QString APIUser::toLogString() const {
    return RecordDescription(QStringLiteral("APIUser"))
        .field(QStringLiteral("id"), id)
        .field(QStringLiteral("machineName"), machineName)
        .field(QStringLiteral("custom"), custom)
        .field(QStringLiteral("operatingSystem"), operatingSystem)
        .field(QStringLiteral("dateCreatedString"), dateCreatedString)
        .field(QStringLiteral("dateLastLoggedInString"), dateLastLoggedInString)
        .text();
}
