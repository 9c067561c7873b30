#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failed call to NetworkManager: the D-Bus error's name (for example
// "org.freedesktop.NetworkManager.PermissionDenied") and message.
class NetworkManagerBusError : public std::exception {
public:
    NetworkManagerBusError(QString name, QString message);

    const QString& name() const { return name_; }
    const QString& message() const { return message_; }
    // NetworkManager is not on the bus (not running), or there is no bus to ask.
    bool isServiceMissing() const;
    // "name: message", for the log.
    QString text() const;
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString name_;
    QString message_;
    QByteArray what_;
};
