/*
 * Builds the log text of an uplink state from the inside out. describeNetworkState picks the case
 * name and its payload, and the helpers in the unnamed namespace turn that payload into records,
 * from a connection down to one access point. Text that is already built enters its parent through
 * nested(), plain values through field(). Nothing is kept between calls.
 */
#include "NetworkStateDescription.h"

#include "RecordDescription.h"

namespace {
QString describeAccessPoint(const std::optional<AccessPoint>& accessPoint) {
    if (!accessPoint) {
        return QStringLiteral("none");
    }
    return RecordDescription(QStringLiteral("AccessPoint"))
        .field(QStringLiteral("signal"), accessPoint->signalStrength.signal)
        .field(QStringLiteral("hasSecurity"), accessPoint->hasSecurity)
        .text();
}

QString describeNetwork(const WifiNetwork& network) {
    // The access points appear as a count, not one by one. A network without a list logs 0, just
    // like one with an empty list.
    return RecordDescription(QStringLiteral("WifiNetwork"))
        .field(QStringLiteral("ssid"), network.ssid)
        .field(QStringLiteral("id"), network.id)
        .field(QStringLiteral("accessPoints"),
               qint64(network.accessPoints.value_or(QList<AccessPoint>{}).size()))
        .nested(QStringLiteral("connectedAccessPoint"), describeAccessPoint(network.connectedAccessPoint))
        .text();
}

QString describeAddresses(const NetworkAddresses& addresses) {
    return RecordDescription(QStringLiteral("NetworkAddresses"))
        .field(QStringLiteral("localIp"), addresses.localIp)
        .field(QStringLiteral("routerIp"), addresses.routerIp)
        .text();
}

QString describeConnection(const Connection& connection) {
    // Wi-Fi and ethernet are both written, neither hiding the other. The wifi entry holds two
    // records with a space between them, the network and its addresses; a missing uplink reads
    // "none".
    return RecordDescription(QStringLiteral("Connection"))
        .nested(QStringLiteral("wifi"), connection.wifi
                                            ? describeNetwork(connection.wifi->network) + QLatin1Char(' ') +
                                                  describeAddresses(connection.wifi->addresses)
                                            : QStringLiteral("none"))
        .nested(QStringLiteral("ethernet"), connection.ethernet
                                                ? describeAddresses(connection.ethernet->addresses)
                                                : QStringLiteral("none"))
        .nested(QStringLiteral("haverelState"), rawValue(connection.haverelState))
        .field(QStringLiteral("captivePortalDetected"), connection.captivePortalDetected)
        .field(QStringLiteral("forwarding"), connection.forwarding)
        .field(QStringLiteral("internetAccess"), connection.internetAccess)
        .text();
}
} // namespace

QString describeNetworkState(const NetworkState& state) {
    switch (state.kind()) {
    // The fallback to an empty payload keeps a log call from reading an unset optional; such a
    // state prints a default record.
    case NetworkState::Kind::connected:
        return QStringLiteral("connected(%1)")
            .arg(describeConnection(state.connection().value_or(Connection{})));
    case NetworkState::Kind::connecting:
        return QStringLiteral("connecting(%1)").arg(describeNetwork(state.network().value_or(WifiNetwork{})));
    case NetworkState::Kind::connectingFailed:
        // Both values go into one arg() call, which fills them in a single pass, so a "%2" inside
        // an SSID is not replaced by the error message.
        return QStringLiteral("connectingFailed(%1, errorMessage: %2)")
            .arg(describeNetwork(state.network().value_or(WifiNetwork{})),
                 quotedForLog(state.errorMessage()));
    case NetworkState::Kind::disconnecting:
        return QStringLiteral("disconnecting(%1)")
            .arg(describeNetwork(state.network().value_or(WifiNetwork{})));
    case NetworkState::Kind::disconnected:
        return QStringLiteral("disconnected");
    }
    return {};
}
