#pragma once

#include "ModelHashing.h"

#include <QString>

// The kind of Orbel.
enum class OrbelType { endpoint, gateway };

// The kind named by the device-information reply's "model": exactly "ENDPOINT" is the endpoint,
// every other text (other letter case and the empty text included) the gateway.
OrbelType orbelTypeFromModel(const QString& model);

inline size_t qHash(OrbelType type, size_t seed = 0) {
    return ModelHashing::enumeration(type, seed);
}
