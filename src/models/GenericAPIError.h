#pragma once

#include "YorvError.h"

#include <QString>

// The error for a status that the API error table does not list for the action: always critical,
// never ignorable, with a finished (not localised) message.
class GenericAPIError : public YorvError {
public:
    explicit GenericAPIError(QString message, int httpCode = 0);

    int httpCode = 0; // the failed status; 0 when the error did not come from one
    bool critical = true;
    bool ignorable = false;

    QString localizedErrorMessage() const override { return message_; }
    bool isCritical() const override { return critical; }

private:
    QString message_;
};
