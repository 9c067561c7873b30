#pragma once

#include "APIRequestBodyType.h"
#include "APIRequestMethod.h"
#include "URLRequest.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

// One request of the REST client, described as a plain value.
struct APIRequest {
    QUrl url;
    APIRequestMethod method = APIRequestMethod::get;
    // Further header fields as (value, name) pairs, value first.
    QList<std::pair<QString, QString>> customHeaders;
    // Seconds; none means 30.
    std::optional<double> timeoutInterval;
    APIRequestBodyType requestBodyType = APIRequestBodyType::empty;
    // When present, sent unchanged as "Authorization".
    std::optional<QString> token;
    // The body when requestBodyType is json (strings, integers and Booleans).
    QJsonObject jsonBody;

    static constexpr double defaultTimeoutInterval = 30;

    // The request to send: method, "Content-Length: 0" without a body or the compact JSON body
    // with "Content-Type: application/json; charset=utf-8;", then "Accept: application/json",
    // the custom headers in order, "Authorization" when a token is given, and the time-out.
    URLRequest urlRequest() const;
};
