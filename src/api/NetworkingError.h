#pragma once

#include "GenericErrorDescription.h"

#include <QByteArray>
#include <QString>

#include <exception>

// The request layer's errors. Not a YorvError: it has no message for the user of its own, only a
// generic text for its case (displayMessage); the message of `unknown` shows only in the log.
class NetworkingError : public std::exception, public GenericErrorDescription {
public:
    enum class Kind {
        unknown,      // a reply that is not an HTTP reply, or another transport failure
        unauthorized, // HTTP 401
        timedOut,
        unreachable, // no network, or the connection lost (a refused one is unknown: nothing there)
        cancelled,
    };

    static NetworkingError unknown(const QString& message) { return NetworkingError(Kind::unknown, message); }
    static NetworkingError unauthorized() { return NetworkingError(Kind::unauthorized); }
    static NetworkingError timedOut() { return NetworkingError(Kind::timedOut); }
    static NetworkingError unreachable() { return NetworkingError(Kind::unreachable); }
    static NetworkingError cancelled() { return NetworkingError(Kind::cancelled); }

    Kind kind() const { return kind_; }
    // The message of `unknown`; empty for the other cases.
    const QString& message() const { return message_; }

    // The error's textual form for log lines, e.g. "NetworkingError.timedOut" or
    // "NetworkingError.unknown(message)".
    QString description() const;
    const char* what() const noexcept override { return what_.constData(); }
    // The text shown to the user for this case, e.g. "The request timed out.".
    QString genericDescription() const override;

    // Same case and, for `unknown`, the same message.
    friend bool operator==(const NetworkingError& a, const NetworkingError& b) {
        return a.kind_ == b.kind_ && a.message_ == b.message_;
    }

private:
    explicit NetworkingError(Kind kind, QString message = {});

    Kind kind_;
    QString message_;
    QByteArray what_;
};
