#pragma once

#include "OrbelFeatures.h"
#include "OrbelInfo.h"

// What the device manager knows of the attached Orbel.
struct OrbelConfiguration {
    bool isCloudConnected = false;
    OrbelInfo info;
    OrbelFeatures features;

    bool operator==(const OrbelConfiguration&) const = default;
};

inline size_t qHash(const OrbelConfiguration& configuration, size_t seed = 0) {
    return qHashMulti(seed, configuration.isCloudConnected, configuration.info, configuration.features);
}
