#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The system's own errors: a message for the user and whether the error is critical.
class YorvError : public std::exception {
public:
    virtual QString localizedErrorMessage() const = 0;
    virtual bool isCritical() const = 0;
    const char* what() const noexcept override;

private:
    mutable QByteArray what_;
};

// The text shown for any error: a YorvError's message, else the generic text of a
// GenericErrorDescription, otherwise the exception's own text.
QString displayMessage(const std::exception& error);
// The same for an error in flight: empty without one, "Unknown error" for what is not a
// std::exception.
QString displayMessage(const std::exception_ptr& error);
