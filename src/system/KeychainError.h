#pragma once

#include "YorvError.h"

// The credential store's error.
class KeychainError : public YorvError {
public:
    enum class Kind { noLocalCredentialsFound };

    explicit KeychainError(Kind kind = Kind::noLocalCredentialsFound)
        : kind_(kind) {}
    static KeychainError noLocalCredentialsFound() { return KeychainError(Kind::noLocalCredentialsFound); }

    Kind kind() const { return kind_; }
    QString localizedErrorMessage() const override { return QStringLiteral("No local credentials found."); }
    bool isCritical() const override { return false; }

private:
    Kind kind_;
};
