#pragma once

#include "ModelHashing.h"

// Whether the Orbel's uplink sits behind a captive portal.
enum class CaptivePortalMode { active, unsupported, inactive };

inline size_t qHash(CaptivePortalMode mode, size_t seed = 0) {
    return ModelHashing::enumeration(mode, seed);
}
