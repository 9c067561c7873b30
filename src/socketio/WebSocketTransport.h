#pragma once

#include "TransportSecurity.h"

#include <QObject>
#include <QUrl>

class QWebSocket;

// The WebSocket transport of one Engine.IO session: one text frame per packet. Qt's WebSocket
// offers no extensions, so no per-message compression is ever negotiated.
class WebSocketTransport : public QObject {
    Q_OBJECT
public:
    // A message or frame longer than maxIncomingBytes closes the socket (a failure).
    WebSocketTransport(QUrl url, QList<QPair<QByteArray, QByteArray>> headers, TransportSecurity security,
                       qint64 maxIncomingBytes, QObject* parent = nullptr);
    ~WebSocketTransport() override;

    void open();
    void send(const QString& encodedPacket);
    // Closes the socket; nothing is emitted afterwards.
    void close();

signals:
    void opened();
    void packetReceived(const QString& encodedPacket);
    void failed(const QString& reason);

private:
    QUrl url_;
    QList<QPair<QByteArray, QByteArray>> headers_;
    TransportSecurity security_;
    QWebSocket* socket_;
    bool closed_ = false;
};
