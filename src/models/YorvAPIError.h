#pragma once

#include "YorvError.h"

#include <QString>

// One row of the API error table: the error an operation throws for an HTTP status it knows.
// The user sees the row's text from the string table "APIErrorMessages" (keyed by id) followed by
// the support code in parentheses.
class YorvAPIError : public YorvError {
public:
    YorvAPIError(QString id, QString errorCode, int httpCode, bool critical, bool ignorable);

    QString id;        // action id followed by the reason, e.g. "getSessionInternalServerError"
    QString errorCode; // support code, e.g. "A-SES1002"
    int httpCode = 0;
    bool critical = false;
    bool ignorable = false;

    QString localizedErrorMessage() const override;
    bool isCritical() const override { return critical; }

    // Rows are the same error when their ids are equal; the other fields do not count.
    friend bool operator==(const YorvAPIError& a, const YorvAPIError& b) { return a.id == b.id; }
};
