#pragma once

#include <QHashFunctions>

// The cloud status that the event channel reports.
struct OrbelCloudStatus {
    bool connected = false;

    bool operator==(const OrbelCloudStatus&) const = default;
};

inline size_t qHash(const OrbelCloudStatus& status, size_t seed = 0) {
    return qHash(status.connected, seed);
}
