/*
 * Pairs each update kind with the payload type that its accessor looks for, so these factories are
 * what keeps kind and payload in step. Listeners read the result through kind() and the accessors.
 */
#include "NetworkUpdate.h"

NetworkUpdate NetworkUpdate::networkState(NetworkState newState, NetworkState oldState, Cause cause) {
    return {Kind::networkState, StateChange{std::move(newState), std::move(oldState), cause}};
}

NetworkUpdate NetworkUpdate::isScanning(bool scanning) {
    // forwardingUpdated also stores a bool, so flag() answers for both and a reader must check
    // kind() first.
    return {Kind::isScanning, scanning};
}

NetworkUpdate NetworkUpdate::networkList(QList<WifiNetwork> networks) {
    return {Kind::networkList, std::move(networks)};
}

NetworkUpdate NetworkUpdate::ipBlocked(BlockedIP blocked) {
    return {Kind::ipBlocked, std::move(blocked)};
}

NetworkUpdate NetworkUpdate::captivePortalMode(CaptivePortalMode mode) {
    return {Kind::captivePortalMode, mode};
}

NetworkUpdate NetworkUpdate::forwardingUpdated(bool forwarding) {
    return {Kind::forwardingUpdated, forwarding};
}

NetworkUpdate NetworkUpdate::networkAdded() {
    return {Kind::networkAdded, std::monostate{}};
}

NetworkUpdate NetworkUpdate::networkWarningsUpdated() {
    return {Kind::networkWarningsUpdated, std::monostate{}};
}
