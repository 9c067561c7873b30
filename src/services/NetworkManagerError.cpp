#include "NetworkManagerError.h"

#include "LocalizedStrings.h"

NetworkManagerError::NetworkManagerError(Kind kind, QString ssid)
    : kind_(kind)
    , ssid_(std::move(ssid)) {}

QString NetworkManagerError::key() const {
    switch (kind_) {
    case Kind::cannotConnectToNetwork:
        return QStringLiteral("cannotConnectToNetwork");
    case Kind::insufficientPasswordLength:
        return QStringLiteral("insufficientPasswordLength");
    }
    return {};
}

QString NetworkManagerError::localizedErrorMessage() const {
    const QString format = localizedString(QStringLiteral("NetworkManagerErrorMessages"), key());
    // A missing key yields the key itself, which has no placeholder: it is shown as it is.
    return format.contains(QLatin1String("%1")) ? format.arg(ssid_) : format;
}
