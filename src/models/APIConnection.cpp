/*
 * Decodes a connection object field by field and renders the result for the log. Nested records
 * are handed to their own decode and toLogString, with optionalRecord and describe covering those
 * that may be absent. Nothing is caught here, so one failing field abandons the whole record and
 * the exception reaches the caller.
 */
#include "APIConnection.h"

#include "RecordDescription.h"

namespace {
// None results only when optionalObject yields none: if an object is there but malformed, the
// exception from T::decode passes through instead of reading as none.
template <typename T> std::optional<T> optionalRecord(const JsonReader& r, const QString& key) {
    const auto object = r.optionalObject(key);
    return object ? std::optional<T>(T::decode(*object)) : std::nullopt;
}

HaverelState readHaverelState(const JsonReader& r) {
    const QString key = QStringLiteral("haverel_state");
    const QString text = r.string(key);
    const auto state = haverelStateFromRawValue(text);
    if (!state) {
        // The three-argument arg fills its places in one pass, so a "%1" inside the received text
        // stays as it is.
        throw JsonDecodeError(
            QStringLiteral("%1.%2: unknown overlay state %3").arg(r.path(), key, quotedForLog(text)));
    }
    return *state;
}

template <typename T> QString describe(const std::optional<T>& record) {
    return record ? record->toLogString() : QStringLiteral("none");
}
} // namespace

APIConnection APIConnection::decode(const JsonReader& r) {
    // Filled by name, not by position, so the order of these reads decides only which of several
    // bad fields is reported.
    APIConnection c;
    c.connected = r.boolean(QStringLiteral("connected"));
    c.bss = optionalRecord<APIAccessPoint>(r, QStringLiteral("bss"));
    c.network = optionalRecord<APINetwork>(r, QStringLiteral("network"));
    c.haverelState = readHaverelState(r);
    c.captivePortalDetected = r.boolean(QStringLiteral("captive_portal_detected"));
    c.forwarding = r.boolean(QStringLiteral("forwarding"));
    c.internetAccess = r.boolean(QStringLiteral("internet_access"));
    c.networkAddresses = APINetworkAddresses::decode(r.object(QStringLiteral("network_addresses")));
    c.wiredNetworkAddresses =
        optionalRecord<APINetworkAddresses>(r, QStringLiteral("wired_network_addresses"));
    c.haverelConnections = optionalRecord<APIHaverelConnections>(r, QStringLiteral("haverel_connections"));
    c.publicIp = r.optionalString(QStringLiteral("public_ip"));
    return c;
}

QString APIConnection::toLogString() const {
    return RecordDescription(QStringLiteral("APIConnection"))
        .field(QStringLiteral("connected"), connected)
        .nested(QStringLiteral("bss"), describe(bss))
        .nested(QStringLiteral("network"), describe(network))
        .field(QStringLiteral("haverelState"), rawValue(haverelState))
        .field(QStringLiteral("captivePortalDetected"), captivePortalDetected)
        .field(QStringLiteral("forwarding"), forwarding)
        .field(QStringLiteral("internetAccess"), internetAccess)
        .nested(QStringLiteral("networkAddresses"), networkAddresses.toLogString())
        .nested(QStringLiteral("wiredNetworkAddresses"), describe(wiredNetworkAddresses))
        .nested(QStringLiteral("haverelConnections"), describe(haverelConnections))
        .field(QStringLiteral("publicIp"), publicIp)
        .text();
}
