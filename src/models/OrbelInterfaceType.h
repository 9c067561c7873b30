#pragma once

#include "ModelHashing.h"

// Which of the Orbel's interfaces a settings row describes.
enum class OrbelInterfaceType { wifi, ethernet, haverel };

inline size_t qHash(OrbelInterfaceType type, size_t seed = 0) {
    return ModelHashing::enumeration(type, seed);
}
