/*
 * Maps HTTP methods to their wire names and back through one table, so both directions stay in
 * step.
 */
#include "APIRequestMethod.h"

#include <QString>

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<APIRequestMethod, const char*>, 6> names{{
    {APIRequestMethod::get, "GET"},
    {APIRequestMethod::post, "POST"},
    {APIRequestMethod::delete_, "DELETE"},
    {APIRequestMethod::patch, "PATCH"},
    {APIRequestMethod::put, "PUT"},
    {APIRequestMethod::head, "HEAD"},
}};
} // namespace

QByteArray rawValue(APIRequestMethod method) {
    for (const auto& [candidate, name] : names) {
        if (candidate == method) {
            return QByteArray(name);
        }
    }
    // Reached just for a value without a table row, so a new enumerator needs one.
    return {};
}

std::optional<APIRequestMethod> apiRequestMethodFromRawValue(QStringView text) {
    for (const auto& [method, name] : names) {
        // The comparison is case-sensitive: "GET" matches, "get" gives none.
        if (text == QLatin1StringView(name)) {
            return method;
        }
    }
    return std::nullopt;
}
