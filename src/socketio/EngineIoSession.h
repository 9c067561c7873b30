#pragma once

#include "EngineIoHandshake.h"
#include "SocketIoOptions.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QNetworkAccessManager;
class PollingTransport;
class WebSocketTransport;
struct EngineIoPacket;

// One Engine.IO (revision 4) session: the handshake over HTTPS long-polling, the upgrade to a
// WebSocket ("2probe" -> "3probe", polling paused and drained, then "5"), the heartbeat (each
// server ping "2" answered with pong "3"; no ping within pingInterval + pingTimeout ends the
// session) and the message packets both ways. Malformed packets are logged and dropped.
//
// States: closed -> opening (handshake) -> open [polling, then possibly upgrading -> websocket]
// -> closed. A session is used once; closed() is emitted once when it ends by itself (failed
// handshake, transport error, server close, heartbeat loss), never after close(). close() of an
// open session tells the server in the background: the packets sent last still go out over the
// transport in use, then its last message and the close (polling: each in a request of its own
// once those before were answered; WebSocket: the message, then its closing handshake after
// them), and closeFinished() says when that is done or when closeTimeout passed without it.
class EngineIoSession : public QObject {
    Q_OBJECT
public:
    enum class State { closed, opening, open };
    enum class Upgrade { none, probing, pausing, done };

    // The session makes its connections on a network access manager of its own, so no session
    // waits behind a connection that an earlier one left stuck.
    explicit EngineIoSession(const SocketIoOptions& options, QObject* parent = nullptr);
    ~EngineIoSession() override;

    void open();
    // Ends the session, telling the server when it is open, with lastMessage (one the server takes
    // twice without harm: the namespace's disconnect) before the close: only closeFinished()
    // follows, while isClosing().
    void close(const QString& lastMessage = {});
    bool isClosing() const { return closing_; }
    // Sends one message packet ("4" + text); held back while the transports are being swapped.
    void send(const QString& message);

    State state() const { return state_; }
    Upgrade upgrade() const { return upgrade_; }
    const EngineIoHandshake& handshake() const { return handshake_; }

signals:
    void opened();
    void messageReceived(const QString& message);
    void pingReceived();
    void upgraded();
    void closed(const QString& reason);
    void closeFinished();

private:
    QUrl endpoint(const QString& scheme) const;
    void onPacket(const QString& encoded);
    void handle(const EngineIoPacket& packet);
    void onHandshake(const QString& data);
    void onPollFinished();
    void write(const QString& encodedPacket);
    void startProbe();
    void onProbePacket(const QString& encoded);
    void finishUpgrade();
    void abandonProbe(const QString& reason);
    void fail(const QString& reason);
    // Ends the transports; with tellServer, after the last message (none when empty).
    void teardown(bool tellServer, const QString& lastMessage = {});
    void finishClosing();
    void endClosing();

    SocketIoOptions options_;
    QNetworkAccessManager* network_;
    State state_ = State::closed;
    Upgrade upgrade_ = Upgrade::none;
    EngineIoHandshake handshake_;
    QPointer<PollingTransport> polling_;
    QPointer<WebSocketTransport> webSocket_;
    QStringList heldBack_;
    QTimer heartbeat_;
    QTimer closeTimer_;
    bool closing_ = false;
};
