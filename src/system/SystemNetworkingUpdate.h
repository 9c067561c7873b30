#pragma once

#include "ListenerList.h"
#include "NetworkInterface.h"

#include <optional>
#include <variant>

// What the system networking manager tells its listeners: the service on which the Orbel was found
// changed (absent when none was found), or the system Wi-Fi reminder fell due.
class SystemNetworkingUpdate {
public:
    enum class Kind { orbelInterfaceUpdate, systemWifiAlertTriggered };

    static SystemNetworkingUpdate orbelInterfaceUpdate(std::optional<NetworkInterface> interface) {
        return SystemNetworkingUpdate(OrbelInterface{std::move(interface)});
    }
    static SystemNetworkingUpdate systemWifiAlertTriggered() { return SystemNetworkingUpdate(WifiAlert{}); }

    Kind kind() const { return Kind(value_.index()); }
    // The found interface; only for orbelInterfaceUpdate (throws std::bad_variant_access otherwise).
    const std::optional<NetworkInterface>& interface() const {
        return std::get<OrbelInterface>(value_).interface;
    }

    friend bool operator==(const SystemNetworkingUpdate& a, const SystemNetworkingUpdate& b) {
        if (a.kind() != b.kind()) {
            return false;
        }
        return a.kind() == Kind::systemWifiAlertTriggered || a.interface() == b.interface();
    }

private:
    struct OrbelInterface {
        std::optional<NetworkInterface> interface;
    };
    struct WifiAlert {};
    explicit SystemNetworkingUpdate(std::variant<OrbelInterface, WifiAlert> value)
        : value_(std::move(value)) {}

    std::variant<OrbelInterface, WifiAlert> value_;
};

using SystemNetworkingEventHandler = ListenerRecord<SystemNetworkingUpdate>;
