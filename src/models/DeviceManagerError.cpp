#include "DeviceManagerError.h"

#include "LocalizedStrings.h"

DeviceManagerError::DeviceManagerError(Kind kind, QString value)
    : kind_(kind)
    , value_(std::move(value)) {}

DeviceManagerError DeviceManagerError::invalidEmail(QString email) {
    return DeviceManagerError(Kind::invalidEmail, std::move(email));
}

QString DeviceManagerError::localizedErrorMessage() const {
    const QString format =
        localizedString(QStringLiteral("DeviceManagerErrorMessages"), QStringLiteral("invalidEmail"));
    // One argument only, so a "%1" inside the refused text is never substituted again.
    return format.contains(QLatin1String("%1")) ? format.arg(value_) : format;
}
