/*
 * Translates the plain APIRequest description into the network-level URLRequest, leaving the
 * description unchanged so that it can be converted again.
 */
#include "APIRequest.h"

#include <QJsonDocument>

URLRequest APIRequest::urlRequest() const {
    URLRequest result;
    result.request = QNetworkRequest(url);
    result.method = rawValue(method);
    switch (requestBodyType) {
    case APIRequestBodyType::empty:
        result.addValue("0", "Content-Length");
        break;
    case APIRequestBodyType::json:
        result.addValue("application/json; charset=utf-8;", "Content-Type");
        result.body = QJsonDocument(jsonBody).toJson(QJsonDocument::Compact);
        break;
    }
    result.addValue("application/json", "Accept");
    for (const auto& [value, name] : customHeaders) {
        // The pairs are stored value first, which matches the argument order of addValue.
        result.addValue(value.toUtf8(), name.toUtf8());
    }
    if (token) {
        result.addValue(token->toUtf8(), "Authorization");
    }
    // An explicit 0 is kept; just an absent time-out becomes 30.
    result.timeoutInterval = timeoutInterval.value_or(defaultTimeoutInterval);
    return result;
}
