#pragma once

#include "BlockedIP.h"
#include "CaptivePortalMode.h"
#include "NetworkState.h"
#include "WifiNetwork.h"

#include <QList>

#include <variant>

// What the network manager tells its listeners. Each case carries its own payload; the
// accessors give the payload of their case and null for any other case.
class NetworkUpdate {
public:
    enum class Kind {
        networkState,
        isScanning,
        networkList,
        ipBlocked,
        captivePortalMode,
        forwardingUpdated,
        networkAdded,
        networkWarningsUpdated,
    };

    // What made the network state change: what the Orbel reported or did, the app letting go of
    // what it knew of it (the network manager's reset: a sign-out, the Orbel gone, the app's end),
    // or a read of the connection that failed (a time-out, an error status); the last two say
    // nothing about the Orbel's uplink.
    enum class Cause { orbel, reset, failedRead };

    struct StateChange {
        NetworkState newState;
        NetworkState oldState;
        Cause cause = Cause::orbel;
        bool operator==(const StateChange&) const = default;
    };

    static NetworkUpdate networkState(NetworkState newState, NetworkState oldState,
                                      Cause cause = Cause::orbel);
    static NetworkUpdate isScanning(bool scanning);
    static NetworkUpdate networkList(QList<WifiNetwork> networks);
    static NetworkUpdate ipBlocked(BlockedIP blocked);
    static NetworkUpdate captivePortalMode(CaptivePortalMode mode);
    static NetworkUpdate forwardingUpdated(bool forwarding);
    static NetworkUpdate networkAdded();
    static NetworkUpdate networkWarningsUpdated();

    Kind kind() const { return kind_; }
    const StateChange* networkState() const { return std::get_if<StateChange>(&payload_); }
    // The flag of isScanning and of forwardingUpdated.
    const bool* flag() const { return std::get_if<bool>(&payload_); }
    const QList<WifiNetwork>* networkList() const { return std::get_if<QList<WifiNetwork>>(&payload_); }
    const BlockedIP* ipBlocked() const { return std::get_if<BlockedIP>(&payload_); }
    const CaptivePortalMode* captivePortalMode() const { return std::get_if<CaptivePortalMode>(&payload_); }

    bool operator==(const NetworkUpdate&) const = default;

private:
    using Payload =
        std::variant<std::monostate, StateChange, bool, QList<WifiNetwork>, BlockedIP, CaptivePortalMode>;
    NetworkUpdate(Kind kind, Payload payload)
        : kind_(kind)
        , payload_(std::move(payload)) {}

    Kind kind_;
    Payload payload_;
};
