#pragma once

#include <QString>

#include <functional>

class QNetworkReply;
class QNetworkRequest;
class QWebSocket;

// The certificate check of both transports, supplied by the owner of the client. prepareRequest
// is called on every polling request before it is sent, applyToReply on its reply and
// applyToWebSocket on the WebSocket before it opens, so they can set the TLS configuration,
// connect to sslErrors and decide. Empty functions leave Qt's default verification against the
// system's authorities.
struct TransportSecurity {
    std::function<void(QNetworkRequest&)> prepareRequest;
    std::function<void(QNetworkReply*)> applyToReply;
    std::function<void(QWebSocket*)> applyToWebSocket;
    // Why the check refused the WebSocket's certificate, empty when it did not: the cause its
    // failure reports in place of the socket's own error text.
    std::function<QString(const QWebSocket*)> webSocketRefusal;
};
