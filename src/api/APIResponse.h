#pragma once

#include "APIResponseResult.h"
#include "HTTPResponse.h"

#include <QString>

// One request that got an HTTP reply other than 401.
template <typename T> struct APIResponse {
    QString requestMethod; // or "Unknown"
    double duration = 0;   // seconds from sending until the whole reply had arrived
    QString url;           // or "Unknown"
    APIResponseResult<T> result;
    HTTPResponse httpResponse;
    // The log form of a successful result's value (secrets masked); set by the fetch.
    QString valueDescription;

    // "METHOD url: status", a newline, then the value's description, the decoding error or
    // "No Error".
    QString logDescription() const {
        QString text = requestMethod + u' ' + url + QStringLiteral(": ") +
                       QString::number(httpResponse.statusCode) + u'\n';
        if (result.isSuccess()) {
            return text + valueDescription;
        }
        return text + result.error().value_or(QStringLiteral("No Error"));
    }
};
