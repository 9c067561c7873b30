#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Launch at login could not be turned on or off; the message says why, for the user.
class AutostartError : public std::exception {
public:
    explicit AutostartError(QString message)
        : message_(std::move(message))
        , what_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};
