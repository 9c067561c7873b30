#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// An update check or installation that was refused or failed; the message is for the user.
class AppUpdateError : public std::exception {
public:
    explicit AppUpdateError(QString message)
        : message_(std::move(message))
        , what_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};
