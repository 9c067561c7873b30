#pragma once

#include "ModelHashing.h"

#include <QString>

#include <optional>

// State of the Orbel's Haverel overlay connection. Raw values are the wire texts.
enum class HaverelState { failed, disabled, connected, connecting, disconnected, unknown };

QString rawValue(HaverelState state);
// Exact match of one of the six raw texts (letter case included), else none.
std::optional<HaverelState> haverelStateFromRawValue(const QString& text);
// The overlay counts as active in every state but disabled and unknown.
bool haverelStateIsActive(HaverelState state);

inline size_t qHash(HaverelState state, size_t seed = 0) {
    return qHash(rawValue(state), seed);
}
