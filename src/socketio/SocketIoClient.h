#pragma once

#include "JsonValue.h"
#include "ReconnectBackoff.h"
#include "SocketIoOptions.h"

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

class EngineIoSession;
struct SocketIoPacket;

// A Socket.IO client of the default namespace "/" over one Engine.IO session at a time.
//
// open() starts a session and sends the namespace connect "40"; the server's "40{sid}" makes the
// client connected. Server events "42[name, items...]" arrive as eventReceived(). A lost session
// (transport error, server close, heartbeat loss, a server-side disconnect "41") emits
// disconnected(); a failed attempt (no session, or the namespace refused with "44") emits
// error(). Either way the client reconnects with exponential back-off until the attempts are used
// up (reconnectFailed()).
// Only close() ends the channel without reconnecting. It tells the server in the background
// (the namespace's disconnect "41", then the transport's close), within the options'
// closeTimeout: closeFinished() says when that is done; the client must live until then for it
// to reach the server.
//
// Besides the named signals, every event (the server's and the client's own "connect",
// "disconnect", "error", "reconnectAttempt", "reconnectFailed" and "ping") is also emitted as
// anyEvent(name, items), in that order, for logging.
class SocketIoClient : public QObject {
    Q_OBJECT
public:
    enum class Status { notConnected, connecting, connected, disconnected };

    explicit SocketIoClient(SocketIoOptions options, QObject* parent = nullptr);
    ~SocketIoClient() override;

    // Opens the channel unless it is connecting or connected.
    void open();
    // Closes the channel for good: no reconnection. Emits disconnected() (synchronously) when
    // the namespace was connected; closeFinished() follows once the server has been told (at once
    // when there was no session to end), and only after a close().
    void close();
    // Whether an ended session is still telling the server (also one the server ended).
    bool isClosing() const { return closingSessions_ > 0; }
    // Sends "42[name, items...]" when connected; returns whether it was sent.
    bool send(const QString& name, const QJsonArray& items = {});

    Status status() const { return status_; }
    bool isConnected() const { return status_ == Status::connected; }
    // Whether the current session has moved to the WebSocket transport.
    bool isUpgraded() const;
    const SocketIoOptions& options() const { return options_; }

signals:
    void connected();
    void disconnected(const QString& reason);
    void error(const QString& message);
    void eventReceived(const QString& name, const JsonArray& items);
    void anyEvent(const QString& name, const JsonArray& items);
    void reconnectAttempt(int attempt);
    void reconnectFailed();
    void upgraded();
    void closeFinished();

private:
    void startSession();
    void onSessionOpened();
    void onMessage(const QString& message);
    void handle(const SocketIoPacket& packet);
    void onSessionClosed(const QString& reason);
    void onOpenTimeout();
    // Ends the current session, telling the server in the background (lastMessage before the
    // close, where the session is open).
    void endSession(const QString& lastMessage = {});
    void scheduleReconnect();
    void clientEvent(const QString& name, const QJsonArray& items);

    SocketIoOptions options_;
    QPointer<EngineIoSession> session_;
    Status status_ = Status::notConnected;
    ReconnectBackoff backoff_;
    QTimer reconnectTimer_;
    QTimer openTimer_;
    int closingSessions_ = 0;
    bool closeAsked_ = false; // a close() whose closeFinished() is still to come
};
