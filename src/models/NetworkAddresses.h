#pragma once

#include "ModelHashing.h"

#include <QString>

#include <optional>

// The addresses of one uplink: the Orbel's own address and the router's.
struct NetworkAddresses {
    std::optional<QString> localIp;
    std::optional<QString> routerIp;

    bool operator==(const NetworkAddresses&) const = default;
};

inline size_t qHash(const NetworkAddresses& addresses, size_t seed = 0) {
    return ModelHashing::optional(addresses.routerIp, ModelHashing::optional(addresses.localIp, seed));
}
