#pragma once

#include <QString>

#include <optional>

// One USB device coming or going, as the USB event source reports it.
struct USBDeviceEvent {
    enum class Action { added, removed };
    Action action = Action::added;
    QString devicePath;             // the device's path in the device tree; the same when it goes
    std::optional<QString> product; // the device's product name, when it could be read
};
