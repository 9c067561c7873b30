#pragma once

#include "ModelHashing.h"

// A warning about the uplink that the network manager keeps in a list.
enum class NetworkWarning { noInternet, internetDeniedByPolicy };

inline size_t qHash(NetworkWarning warning, size_t seed = 0) {
    return ModelHashing::enumeration(warning, seed);
}
