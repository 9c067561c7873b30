/*
 * Carries one interface's display data as a plain value with memberwise equality and a matching
 * hash. The hash mixes the four plain fields first, then passes the result as the seed through
 * each optional text.
 */
#pragma once

#include "ModelHashing.h"
#include "OrbelInterfaceType.h"

#include <QString>

#include <optional>

// One of the Orbel's interfaces as the network settings show it.
struct OrbelInterface {
    OrbelInterfaceType type = OrbelInterfaceType::wifi;
    QString interfaceName;
    QString imageName;
    bool connected = false;
    std::optional<QString> publicIp;
    std::optional<QString> localIp;
    std::optional<QString> routerIp;
    std::optional<QString> yorvIp;
    std::optional<QString> macAddress;
    std::optional<QString> microsegmentMacAddress;

    bool operator==(const OrbelInterface&) const = default;
};

inline size_t qHash(const OrbelInterface& row, size_t seed = 0) {
    seed = qHashMulti(seed, row.type, row.interfaceName, row.imageName, row.connected);
    // A new member joins the defaulted equality by itself, but enters the hash only when listed
    // here.
    for (const auto* field : {&row.publicIp, &row.localIp, &row.routerIp, &row.yorvIp, &row.macAddress,
                              &row.microsegmentMacAddress}) {
        seed = ModelHashing::optional(*field, seed);
    }
    return seed;
}
