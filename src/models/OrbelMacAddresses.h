/*
 * Holds the addresses as plain texts, compared without normalising: "AA:BB" and "aa:bb" are
 * different values, and an absent wifi or ethernet address differs from an empty one.
 */
#pragma once

#include "ModelHashing.h"

#include <QString>

#include <optional>

// The Orbel's MAC addresses, exactly as reported.
struct OrbelMacAddresses {
    std::optional<QString> wifi;
    std::optional<QString> ethernet;
    QString microsegment;

    bool operator==(const OrbelMacAddresses&) const = default;
};

inline size_t qHash(const OrbelMacAddresses& addresses, size_t seed = 0) {
    seed = ModelHashing::optional(addresses.wifi, seed);
    seed = ModelHashing::optional(addresses.ethernet, seed);
    return qHash(addresses.microsegment, seed);
}
