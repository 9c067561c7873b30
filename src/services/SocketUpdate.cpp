/*
 * Builds tagged values, each pairing an event kind with the data that belongs to it. Every factory
 * fixes both the Kind and the payload type, and the constructor they use is private, so callers
 * cannot combine a kind with the wrong payload. Cases without data hold std::monostate, which
 * makes every payload accessor return null for them.
 */
#include "SocketUpdate.h"

SocketUpdate SocketUpdate::alert(DeviceAlert alert) {
    return {Kind::alert, std::move(alert)};
}

SocketUpdate SocketUpdate::connection(Connection connection) {
    return {Kind::connection, std::move(connection)};
}

SocketUpdate SocketUpdate::scanResults(QList<AccessPoint> accessPoints) {
    return {Kind::scanResults, std::move(accessPoints)};
}

SocketUpdate SocketUpdate::networkConfiguration(SocketNetworkConfiguration configuration) {
    return {Kind::networkConfiguration, std::move(configuration)};
}

SocketUpdate SocketUpdate::cloudStatus(OrbelCloudStatus status) {
    return {Kind::cloudStatus, status};
}

SocketUpdate SocketUpdate::captivePortalMode(SocketCaptivePortalMode mode) {
    return {Kind::captivePortalMode, mode};
}

SocketUpdate SocketUpdate::connected() {
    return {Kind::connected, std::monostate{}};
}

SocketUpdate SocketUpdate::disconnected() {
    return {Kind::disconnected, std::monostate{}};
}

SocketUpdate SocketUpdate::socketError() {
    return {Kind::socketError, std::monostate{}};
}

QString SocketUpdate::name() const {
    switch (kind_) {
    case Kind::alert:
        return QStringLiteral("alert");
    case Kind::connection:
        return QStringLiteral("connection");
    case Kind::scanResults:
        return QStringLiteral("scanResults");
    case Kind::networkConfiguration:
        return QStringLiteral("networkConfiguration");
    case Kind::cloudStatus:
        return QStringLiteral("cloudStatus");
    case Kind::captivePortalMode:
        return QStringLiteral("captivePortalMode");
    case Kind::connected:
        return QStringLiteral("connected");
    case Kind::disconnected:
        return QStringLiteral("disconnected");
    case Kind::socketError:
        return QStringLiteral("socketError");
    }
    // Reached only if kind_ holds a value outside the enumerators; the result is then a null
    // string. Without a default label, compilers can warn when a new Kind has no name here.
    return {};
}
