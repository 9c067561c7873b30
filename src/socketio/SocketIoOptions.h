#pragma once

#include "TransportSecurity.h"

#include <QList>
#include <QPair>
#include <QUrl>

#include <chrono>
#include <functional>

// How a SocketIoClient reaches its server. The address's own path is replaced by the resource
// path; its scheme chooses TLS ("https" gives HTTPS polling and a "wss" WebSocket).
struct SocketIoOptions {
    QUrl url;
    QString path = QStringLiteral("/socket.io/");
    // Headers sent with every polling request and with the WebSocket handshake ("Origin" is
    // given to the WebSocket as its origin).
    QList<QPair<QByteArray, QByteArray>> extraHeaders;
    TransportSecurity security;
    bool upgrade = true; // try the WebSocket transport after the polling handshake

    bool reconnection = true;
    int reconnectionAttempts = 10;
    std::chrono::milliseconds reconnectionDelay{1000};
    std::chrono::milliseconds reconnectionDelayMax{30000};
    double randomizationFactor = 0.5;
    // Source of randomness in [0, 1) for the reconnection delay; empty means a uniform generator.
    std::function<double()> random;

    // An Engine.IO handshake that has not completed within this time counts as failed.
    std::chrono::milliseconds openTimeout{20000};
    // The longest a closed session waits for its last packets to reach the server (the polling
    // request answered, the WebSocket closed after them); a server that does not answer by then
    // is left.
    std::chrono::milliseconds closeTimeout{3000};

    // The longest polling payload or WebSocket message taken from the server; a longer one ends
    // the session (without being buffered whole) like a transport error.
    qint64 maxIncomingBytes = 8 * 1024 * 1024;
};
