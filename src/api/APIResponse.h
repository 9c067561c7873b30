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

    // "METHOD url: status reason", then, on a new line, the value's description or the decoding
    // error; a failed status has nothing more to say.
    QString logDescription() const {
        QString text =
            requestMethod + u' ' + url + QStringLiteral(": ") + QString::number(httpResponse.statusCode);
        if (!httpResponse.reasonPhrase.isEmpty()) {
            text += u' ' + QString::fromUtf8(httpResponse.reasonPhrase).simplified();
        }
        if (result.isSuccess()) {
            return text + u'\n' + valueDescription;
        }
        if (const auto error = result.error()) {
            return text + u'\n' + *error;
        }
        return text;
    }
};
