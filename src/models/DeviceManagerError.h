#pragma once

#include "YorvError.h"

#include <QString>

// The device manager's refusal of input before any request: an e-mail address that fails the
// address check. Not critical; the message comes from "DeviceManagerErrorMessages".
class DeviceManagerError : public YorvError {
public:
    enum class Kind { invalidEmail };

    static DeviceManagerError invalidEmail(QString email);

    Kind kind() const { return kind_; }
    // The refused text, exactly as passed.
    const QString& value() const { return value_; }

    QString localizedErrorMessage() const override;
    bool isCritical() const override { return false; }

private:
    DeviceManagerError(Kind kind, QString value);

    Kind kind_;
    QString value_;
};
