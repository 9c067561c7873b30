#pragma once

#include <QHash>
#include <QHashFunctions>

#include <optional>
#include <type_traits>

// Hashing helpers shared by the value types: an optional value feeds a presence flag followed by
// the value when present; an enumeration feeds its underlying number.
namespace ModelHashing {

template <typename T> size_t optional(const std::optional<T>& value, size_t seed) {
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

template <typename E>
requires std::is_enum_v<E> size_t enumeration(E value, size_t seed) {
    return qHash(static_cast<std::underlying_type_t<E>>(value), seed);
}

} // namespace ModelHashing
