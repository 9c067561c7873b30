#include "NetworkState.h"

NetworkState NetworkState::connected(Connection connection) {
    NetworkState state;
    state.kind_ = Kind::connected;
    state.connection_ = std::move(connection);
    return state;
}

NetworkState NetworkState::connecting(WifiNetwork network) {
    NetworkState state;
    state.kind_ = Kind::connecting;
    state.network_ = std::move(network);
    return state;
}

NetworkState NetworkState::connectingFailed(WifiNetwork network, QString errorMessage) {
    NetworkState state;
    state.kind_ = Kind::connectingFailed;
    state.network_ = std::move(network);
    state.errorMessage_ = std::move(errorMessage);
    return state;
}

NetworkState NetworkState::disconnecting(WifiNetwork network) {
    NetworkState state;
    state.kind_ = Kind::disconnecting;
    state.network_ = std::move(network);
    return state;
}
