#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A change to the computer that was refused or failed (launch at login turned on or off, an update
// checked or installed); the message says why, for the user.
class SystemTaskError : public std::exception {
public:
    explicit SystemTaskError(QString message)
        : message_(std::move(message))
        , what_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};
