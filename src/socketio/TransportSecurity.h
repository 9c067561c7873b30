#pragma once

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
};
