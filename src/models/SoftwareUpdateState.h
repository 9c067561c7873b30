/*
 * Names the update phases and hashes them through the shared enumeration helper.
 */
#pragma once

#include "ModelHashing.h"

// The Orbel's software-update progress.
enum class SoftwareUpdateState { downloading, installing, failed, none };

inline size_t qHash(SoftwareUpdateState state, size_t seed = 0) {
    return ModelHashing::enumeration(state, seed);
}
