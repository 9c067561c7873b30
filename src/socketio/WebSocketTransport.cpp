/*
 * Carries encoded packets over one QWebSocket, each as a text message. The first failure or a call
 * to close() sets closed_; from then on send() drops packets and no failure is reported. close()
 * aborts a socket that is not connected, and otherwise starts the closing handshake and emits
 * closeFinished() when the socket has disconnected.
 */
#include "WebSocketTransport.h"

#include "DebugManager.h"

#include <QNetworkRequest>
#include <QWebSocket>

namespace {
QString originOf(const QList<QPair<QByteArray, QByteArray>>& headers) {
    // The first match wins, whatever its case; without one the socket gets an empty origin.
    for (const auto& [name, value] : headers) {
        if (name.compare("origin", Qt::CaseInsensitive) == 0) {
            return QString::fromUtf8(value);
        }
    }
    return {};
}
} // namespace

WebSocketTransport::WebSocketTransport(QUrl url, QList<QPair<QByteArray, QByteArray>> headers,
                                       TransportSecurity security, qint64 maxIncomingBytes, QObject* parent)
    : QObject(parent)
    , url_(std::move(url))
    , headers_(std::move(headers))
    , security_(std::move(security))
    , socket_(new QWebSocket(originOf(headers_), QWebSocketProtocol::VersionLatest, this)) {
    // Both limits are needed: a message may be split over many frames, each of them small.
    socket_->setMaxAllowedIncomingMessageSize(quint64(maxIncomingBytes));
    socket_->setMaxAllowedIncomingFrameSize(quint64(maxIncomingBytes));
    connect(socket_, &QWebSocket::connected, this, &WebSocketTransport::opened);
    connect(socket_, &QWebSocket::textMessageReceived, this, &WebSocketTransport::packetReceived);
    connect(socket_, &QWebSocket::binaryMessageReceived, this, [](const QByteArray& message) {
        Log::warning(
            QStringLiteral("Socket.IO: dropped a binary frame of %1 bytes: binary events are not supported")
                .arg(message.size()));
    });
    connect(socket_, &QWebSocket::disconnected, this, [this] {
        // An error and a disconnection can both be signalled for one failure; the flag, set before
        // emitting, lets only the first be reported.
        if (!closed_) {
            closed_ = true;
            emit failed(QStringLiteral("websocket closed (%1)").arg(int(socket_->closeCode())));
        }
    });
    connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
        if (!closed_) {
            closed_ = true;
            const QString refusal =
                security_.webSocketRefusal ? security_.webSocketRefusal(socket_) : QString();
            emit failed(QStringLiteral("websocket error: ") +
                        (refusal.isEmpty() ? socket_->errorString() : refusal));
        }
    });
    if (security_.applyToWebSocket) {
        security_.applyToWebSocket(socket_);
    }
}

WebSocketTransport::~WebSocketTransport() {
    closed_ = true;
    // The socket is a child, destroyed by the QObject base after this class's members are gone, so
    // its signals must not reach the handlers above by then.
    socket_->disconnect(this);
}

void WebSocketTransport::open() {
    QNetworkRequest request(url_);
    for (const auto& [name, value] : headers_) {
        // The origin travels as the socket's own origin field; the socket writes the host from
        // the address itself (a second Host header would make the request ambiguous).
        if (name.compare("origin", Qt::CaseInsensitive) != 0 &&
            name.compare("host", Qt::CaseInsensitive) != 0) {
            request.setRawHeader(name, value);
        }
    }
    socket_->open(request);
}

void WebSocketTransport::send(const QString& encodedPacket) {
    if (!closed_) {
        socket_->sendTextMessage(encodedPacket);
    }
}

void WebSocketTransport::close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    // Removes all handlers of the constructor, so packets that still arrive during the closing
    // handshake are not passed on.
    socket_->disconnect(this);
    // Without a connection there is no closing handshake to wait for, so closeFinished() is not
    // emitted on this path and closing_ is left as it was.
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        socket_->abort();
        return;
    }
    closing_ = true;
    // Must come after the disconnect() above, which would remove this handler too, and before the
    // socket's close(), so that the signal cannot be missed.
    connect(socket_, &QWebSocket::disconnected, this, [this] {
        closing_ = false;
        emit closeFinished();
    });
    socket_->close();
}
