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
    // Closes the socket after what was sent: from now on only closeFinished(), once the socket
    // has closed (at once, unsignalled, when it was not open).
    void close();
    bool isClosing() const { return closing_; }

signals:
    void opened();
    void packetReceived(const QString& encodedPacket);
    void failed(const QString& reason);
    void closeFinished();

private:
    QUrl url_;
    QList<QPair<QByteArray, QByteArray>> headers_;
    TransportSecurity security_;
    QWebSocket* socket_;
    bool closed_ = false;
    bool closing_ = false;
};
