#pragma once

#include "DeviceState.h"
#include "ListenerList.h"
#include "OrbelConfiguration.h"
#include "SoftwareUpdateState.h"

#include <QString>

#include <optional>
#include <variant>

// What the device manager tells its listeners.
class DeviceUpdate {
public:
    enum class Kind { deviceState, orbelConfiguration, softwareUpdate, manualConfigurationRequired };

    // Every assignment of the state, also of the state it already has: new first, old second.
    static DeviceUpdate deviceState(DeviceState newState, DeviceState oldState) {
        return DeviceUpdate(StateChange{std::move(newState), std::move(oldState)});
    }
    // The configuration after a change; none when it was cleared.
    static DeviceUpdate orbelConfiguration(std::optional<OrbelConfiguration> configuration) {
        return DeviceUpdate(ConfigurationChange{std::move(configuration)});
    }
    static DeviceUpdate softwareUpdate(SoftwareUpdateState state) { return DeviceUpdate(state); }
    // The Orbel's new gateway address, when the Orbel reports it with DHCP off.
    static DeviceUpdate manualConfigurationRequired(QString routerIp) {
        return DeviceUpdate(ManualConfiguration{std::move(routerIp)});
    }

    Kind kind() const { return Kind(value_.index()); }

    // The payload of each kind; asking for another kind's throws std::bad_variant_access.
    const DeviceState& newState() const { return std::get<StateChange>(value_).newState; }
    const DeviceState& oldState() const { return std::get<StateChange>(value_).oldState; }
    const std::optional<OrbelConfiguration>& configuration() const {
        return std::get<ConfigurationChange>(value_).configuration;
    }
    SoftwareUpdateState softwareUpdateState() const { return std::get<SoftwareUpdateState>(value_); }
    const QString& routerIp() const { return std::get<ManualConfiguration>(value_).routerIp; }

private:
    struct StateChange {
        DeviceState newState;
        DeviceState oldState;
    };
    struct ConfigurationChange {
        std::optional<OrbelConfiguration> configuration;
    };
    struct ManualConfiguration {
        QString routerIp;
    };
    using Value = std::variant<StateChange, ConfigurationChange, SoftwareUpdateState, ManualConfiguration>;
    explicit DeviceUpdate(Value value)
        : value_(std::move(value)) {}

    Value value_;
};

using DeviceEventHandler = ListenerRecord<DeviceUpdate>;
