/*
 * Builds the uplink states through named factories, each filling just the payload its case carries
 * and leaving the others empty. The defaulted equality compares every member, so a stray payload
 * would make two equal cases differ.
 */
#include "NetworkState.h"

// Private, and it does not check that kind and payload agree; the factories ensure that.
NetworkState::NetworkState(Kind kind, std::optional<Connection> connection,
                           std::optional<WifiNetwork> network, QString errorMessage)
    : kind_(kind)
    , connection_(std::move(connection))
    , network_(std::move(network))
    , errorMessage_(std::move(errorMessage)) {}

NetworkState NetworkState::connected(Connection connection) {
    return NetworkState(Kind::connected, std::move(connection), std::nullopt, QString());
}

NetworkState NetworkState::connecting(WifiNetwork network) {
    return NetworkState(Kind::connecting, std::nullopt, std::move(network), QString());
}

// The only case with two payloads: the network that was tried and the message for it.
NetworkState NetworkState::connectingFailed(WifiNetwork network, QString errorMessage) {
    return NetworkState(Kind::connectingFailed, std::nullopt, std::move(network), std::move(errorMessage));
}

NetworkState NetworkState::disconnecting(WifiNetwork network) {
    return NetworkState(Kind::disconnecting, std::nullopt, std::move(network), QString());
}
