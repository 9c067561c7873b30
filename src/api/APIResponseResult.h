#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// The outcome of a request that got an HTTP reply: `success` with the reply's value, or
// `failure` with the decoding error when a success status came with a body that does not
// decode (none for a status that is not a success status).
template <typename T> class APIResponseResult {
public:
    struct Failure {
        std::optional<QString> error;
    };

    static APIResponseResult success(T value) { return APIResponseResult(std::move(value)); }
    static APIResponseResult failure(std::optional<QString> error = std::nullopt) {
        return APIResponseResult(Failure{std::move(error)});
    }

    bool isSuccess() const { return std::holds_alternative<T>(value_); }
    // Only for a success.
    const T& value() const { return std::get<T>(value_); }
    // Only for a failure.
    const std::optional<QString>& error() const { return std::get<Failure>(value_).error; }

private:
    explicit APIResponseResult(std::variant<T, Failure> value)
        : value_(std::move(value)) {}

    std::variant<T, Failure> value_;
};
