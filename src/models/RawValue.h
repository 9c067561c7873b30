#pragma once

#include <QString>

#include <optional>

// The case of an enumeration whose raw value (rawValue(case)) equals the text exactly, if any.
template <typename Enum, typename Cases>
std::optional<Enum> caseWithRawValue(const Cases& cases, const QString& text) {
    for (const Enum value : cases) {
        if (rawValue(value) == text) {
            return value;
        }
    }
    return std::nullopt;
}
