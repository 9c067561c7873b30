#pragma once

#include "JsonReader.h"

#include <optional>

// Answer to a manual factory reset or an erase of all settings and data.
struct APIPurgeResponse {
    bool rebootRequired = false;   // "reboot_required"
    std::optional<bool> rebooting; // "rebooting"
    std::optional<double> timeout; // "timeout"

    static APIPurgeResponse decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIPurgeResponse&) const = default;
};
