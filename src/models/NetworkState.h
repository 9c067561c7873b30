#pragma once

#include "Connection.h"
#include "WifiNetwork.h"

#include <QString>

#include <optional>

// The uplink state that the network manager keeps. Equal when the same case with equal payloads.
class NetworkState {
public:
    enum class Kind { connected, connecting, connectingFailed, disconnecting, disconnected };

    NetworkState() = default; // disconnected

    static NetworkState connected(Connection connection);
    static NetworkState connecting(WifiNetwork network);
    static NetworkState connectingFailed(WifiNetwork network, QString errorMessage);
    static NetworkState disconnecting(WifiNetwork network);
    static NetworkState disconnected() { return {}; }

    Kind kind() const { return kind_; }
    // The connection of `connected`, else none.
    const std::optional<Connection>& connection() const { return connection_; }
    // The network of `connecting`, `connectingFailed` and `disconnecting`, else none.
    const std::optional<WifiNetwork>& network() const { return network_; }
    // The message of `connectingFailed`, else empty.
    const QString& errorMessage() const { return errorMessage_; }

    bool operator==(const NetworkState&) const = default;

private:
    NetworkState(Kind kind, std::optional<Connection> connection, std::optional<WifiNetwork> network,
                 QString errorMessage);

    Kind kind_ = Kind::disconnected;
    std::optional<Connection> connection_;
    std::optional<WifiNetwork> network_;
    QString errorMessage_;
};
