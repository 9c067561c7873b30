/*
 * Holds a failed call's D-Bus error name and message and tells which errors mean that
 * NetworkManager cannot be reached.
 */
#include "NetworkManagerBusError.h"

#include <QStringList>

// what_ is built last because text() reads the two members before it; it keeps the pointer from
// what() valid.
NetworkManagerBusError::NetworkManagerBusError(QString name, QString message)
    : name_(std::move(name))
    , message_(std::move(message))
    , what_(text().toUtf8()) {}

bool NetworkManagerBusError::isServiceMissing() const {
    static const QStringList missing{
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
    };
    return missing.contains(name_);
}

QString NetworkManagerBusError::text() const {
    return message_.isEmpty() ? name_ : name_ + QStringLiteral(": ") + message_;
}
