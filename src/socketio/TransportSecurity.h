#pragma once

#include <functional>

class QNetworkReply;
class QWebSocket;

// The certificate check of both transports, supplied by the owner of the client. Each function
// is called on a reply or a WebSocket before any data flows, so it can connect to sslErrors and
// decide. An empty function leaves Qt's default verification against the system's authorities.
struct TransportSecurity {
    std::function<void(QNetworkReply*)> applyToReply;
    std::function<void(QWebSocket*)> applyToWebSocket;
};
