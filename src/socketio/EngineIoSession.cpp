/*
 * Runs one session over two transports. It starts on polling, whose first poll must bring the
 * handshake; once open, it may probe a WebSocket beside the polling and swap to it when polling
 * has drained. Incoming packets of the transport in use pass through onPacket() to handle(), and
 * outgoing ones through write(), which picks the route by upgrade_. Failures of that transport,
 * the heartbeat and a server close meet in fail(), while close() and fail() share teardown(). A
 * transport that still has a farewell to deliver outlives the open state until endClosing() lets
 * it go.
 */
#include "EngineIoSession.h"

#include "DebugManager.h"
#include "EngineIoPacket.h"
#include "PollingTransport.h"
#include "WebSocketTransport.h"

#include <QNetworkAccessManager>
#include <QUrlQuery>

namespace {
const QString probe = QStringLiteral("probe");
}

EngineIoSession::EngineIoSession(const SocketIoOptions& options, QObject* parent)
    : QObject(parent)
    , options_(options)
    , network_(new QNetworkAccessManager(this)) {
    heartbeat_.setSingleShot(true);
    connect(&heartbeat_, &QTimer::timeout, this, [this] { fail(QStringLiteral("ping timeout")); });
    closeTimer_.setSingleShot(true);
    connect(&closeTimer_, &QTimer::timeout, this, [this] {
        Log::warning(
            QStringLiteral("Socket.IO: the server did not take the close within %1 ms; the session is left")
                .arg(options_.closeTimeout.count()));
        endClosing();
    });
}

// The transports are its children: whatever they still send ends with them.
EngineIoSession::~EngineIoSession() = default;

// The polling URL gets neither transport nor sid here, because PollingTransport adds both to each
// request. The WebSocket URL carries the sid so that the server joins the socket to the session
// already open.
QUrl EngineIoSession::endpoint(const QString& scheme) const {
    QUrl url = options_.url;
    url.setScheme(scheme);
    url.setPath(options_.path);
    url.setFragment({});
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    if (scheme.startsWith(u"ws")) {
        query.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
        query.addQueryItem(QStringLiteral("sid"), handshake_.sid);
    }
    url.setQuery(query);
    return url;
}

void EngineIoSession::open() {
    // A polling transport still sending its farewell also blocks a new open, although the state is
    // closed by then.
    if (state_ != State::closed || polling_) {
        return;
    }
    state_ = State::opening;
    const bool secure = options_.url.scheme() == u"https" || options_.url.scheme() == u"wss";
    polling_ =
        new PollingTransport(network_, endpoint(secure ? QStringLiteral("https") : QStringLiteral("http")),
                             options_.extraHeaders, options_.security, options_.maxIncomingBytes, this);
    connect(polling_, &PollingTransport::packetReceived, this, &EngineIoSession::onPacket);
    connect(polling_, &PollingTransport::pollFinished, this, &EngineIoSession::onPollFinished);
    connect(polling_, &PollingTransport::paused, this, &EngineIoSession::finishUpgrade);
    connect(polling_, &PollingTransport::failed, this, &EngineIoSession::fail);
    polling_->poll();
}

void EngineIoSession::close(const QString& lastMessage) {
    if (state_ == State::closed) {
        return;
    }
    teardown(state_ == State::open, lastMessage);
}

void EngineIoSession::send(const QString& message) {
    if (state_ != State::open) {
        return;
    }
    write(EngineIoPacket{EngineIoPacket::Type::message, message}.encode());
}

// While the upgrade is only probing, packets still go over polling. While it is pausing they must
// wait here: polling reports itself paused only once its own queue is empty, so feeding it more
// would delay the swap.
void EngineIoSession::write(const QString& encodedPacket) {
    if (upgrade_ == Upgrade::done && webSocket_) {
        webSocket_->send(encodedPacket);
    } else if (upgrade_ == Upgrade::pausing) {
        heldBack_.append(encodedPacket);
    } else if (polling_) {
        polling_->send({encodedPacket});
    }
}

void EngineIoSession::onPacket(const QString& encoded) {
    if (encoded.startsWith(u'b')) {
        // Binary data over polling: base64 after a "b".
        Log::warning(
            QStringLiteral("Socket.IO: dropped binary data of %1 characters: binary events are not supported")
                .arg(encoded.size() - 1));
        return;
    }
    const auto packet = EngineIoPacket::parse(encoded);
    if (!packet) {
        Log::warning(QStringLiteral("Socket.IO: dropped a malformed transport packet of %1 characters")
                         .arg(encoded.size()));
        return;
    }
    handle(*packet);
}

void EngineIoSession::handle(const EngineIoPacket& packet) {
    using Type = EngineIoPacket::Type;
    // Taken before the state test, as the open packet is the one type that is valid while the
    // session is still opening.
    if (packet.type == Type::open) {
        onHandshake(packet.data);
        return;
    }
    if (state_ != State::open) {
        Log::warning(QStringLiteral("Socket.IO: dropped a packet of type %1 before the handshake")
                         .arg(int(packet.type)));
        return;
    }
    switch (packet.type) {
    case Type::close:
        fail(QStringLiteral("transport close"));
        break;
    case Type::ping:
        // Each ping restarts the full wait: with an interval of 25 s and a timeout of 20 s, the
        // session fails 45 s after the last ping.
        heartbeat_.start(handshake_.heartbeatTimeout());
        write(EngineIoPacket{Type::pong, packet.data}.encode());
        emit pingReceived();
        break;
    case Type::message:
        emit messageReceived(packet.data);
        break;
    case Type::noop:
        break;
    case Type::open:
    case Type::pong:
    case Type::upgrade:
        Log::warning(
            QStringLiteral("Socket.IO: dropped an unexpected packet of type %1").arg(int(packet.type)));
        break;
    }
}

void EngineIoSession::onHandshake(const QString& data) {
    if (state_ != State::opening) {
        Log::warning(QStringLiteral("Socket.IO: dropped a second open packet"));
        return;
    }
    const auto handshake = EngineIoHandshake::parse(data);
    if (!handshake) {
        fail(QStringLiteral("invalid handshake"));
        return;
    }
    handshake_ = *handshake;
    // Must precede every further request, since polling puts the sid into the URL of each one it
    // makes.
    polling_->setSid(handshake_.sid);
    polling_->setMaxPayload(handshake_.maxPayload);
    state_ = State::open;
    heartbeat_.start(handshake_.heartbeatTimeout());
    // A slot on opened() may close or delete the session, so both are checked before the probe
    // starts.
    const QPointer<EngineIoSession> guard(this);
    emit opened();
    if (guard && state_ == State::open && options_.upgrade && handshake_.upgrades.contains(u"websocket")) {
        startProbe();
    }
}

void EngineIoSession::onPollFinished() {
    // A poll delivers its packets before it reports its end, so a session still opening here got
    // no open packet. Otherwise the next poll starts at once; during a pause poll() does nothing,
    // which lets the transport fall idle.
    if (state_ == State::opening) {
        fail(QStringLiteral("no handshake in the first poll"));
    } else if (state_ == State::open && polling_ && upgrade_ != Upgrade::done) {
        polling_->poll();
    }
}

// Polling carries on as before during the probe, so a WebSocket that fails costs the session
// nothing but the upgrade.
void EngineIoSession::startProbe() {
    const bool secure = options_.url.scheme() == u"https" || options_.url.scheme() == u"wss";
    upgrade_ = Upgrade::probing;
    webSocket_ =
        new WebSocketTransport(endpoint(secure ? QStringLiteral("wss") : QStringLiteral("ws")),
                               options_.extraHeaders, options_.security, options_.maxIncomingBytes, this);
    connect(webSocket_, &WebSocketTransport::opened, this, [this] {
        webSocket_->send(EngineIoPacket{EngineIoPacket::Type::ping, probe}.encode());
    });
    connect(webSocket_, &WebSocketTransport::packetReceived, this, &EngineIoSession::onProbePacket);
    connect(webSocket_, &WebSocketTransport::failed, this, &EngineIoSession::abandonProbe);
    webSocket_->open();
}

void EngineIoSession::onProbePacket(const QString& encoded) {
    if (upgrade_ != Upgrade::probing) {
        return;
    }
    if (encoded != EngineIoPacket{EngineIoPacket::Type::pong, probe}.encode()) {
        abandonProbe(QStringLiteral("unexpected probe answer"));
        return;
    }
    // Polling must be idle before the WebSocket takes over, so no packet is lost or reordered.
    upgrade_ = Upgrade::pausing;
    // An idle transport emits paused() from within this call, so upgrade_ has to be pausing
    // already or finishUpgrade() would return without swapping.
    polling_->pause();
}

void EngineIoSession::finishUpgrade() {
    if (upgrade_ != Upgrade::pausing || !webSocket_) {
        return;
    }
    // The upgrade packet goes first, ahead of the held back messages, which follow in the order
    // they were written.
    webSocket_->send(EngineIoPacket{EngineIoPacket::Type::upgrade, {}}.encode());
    upgrade_ = Upgrade::done;
    polling_->close();
    // Deleted later because this slot runs inside a signal of the polling transport.
    polling_->deleteLater();
    polling_.clear();
    // Drops the probe's handlers: from here a WebSocket failure ends the session, as there is no
    // polling to fall back on.
    webSocket_->disconnect(this);
    connect(webSocket_, &WebSocketTransport::packetReceived, this, &EngineIoSession::onPacket);
    connect(webSocket_, &WebSocketTransport::failed, this, &EngineIoSession::fail);
    for (const QString& packet : std::exchange(heldBack_, {})) {
        webSocket_->send(packet);
    }
    emit upgraded();
}

void EngineIoSession::abandonProbe(const QString& reason) {
    if (upgrade_ != Upgrade::probing && upgrade_ != Upgrade::pausing) {
        return;
    }
    Log::warning(
        QStringLiteral("Socket.IO: staying on polling, the WebSocket upgrade failed (%1)").arg(reason));
    const bool wasPausing = upgrade_ == Upgrade::pausing;
    // Reset before the socket is closed, so that a further failure report from it is ignored by
    // the test above.
    upgrade_ = Upgrade::none;
    webSocket_->close();
    webSocket_->deleteLater();
    webSocket_.clear();
    // Only a pause stopped the polling; after a failure during probing it is still running. The
    // transport must be resumed before poll(), which returns at once while paused.
    if (wasPausing && polling_) {
        polling_->resume();
        polling_->send(std::exchange(heldBack_, {}));
        polling_->poll();
    }
}

void EngineIoSession::fail(const QString& reason) {
    if (state_ == State::closed) {
        return;
    }
    // The state is closed before the signal goes out, so a second failure, or one after close(),
    // emits nothing.
    teardown(false);
    emit closed(reason);
}

void EngineIoSession::teardown(bool tellServer, const QString& lastMessage) {
    // Set first: whatever the transports report while they are shut down then finds a closed
    // session and is dropped.
    state_ = State::closed;
    heartbeat_.stop();
    QStringList last = std::exchange(heldBack_, {});
    const bool overWebSocket = upgrade_ == Upgrade::done && webSocket_;
    QStringList farewell;
    if (tellServer && !lastMessage.isEmpty()) {
        farewell << EngineIoPacket{EngineIoPacket::Type::message, lastMessage}.encode();
    }
    if (webSocket_) {
        // Closing the socket after what was sent tells the server (as its closing handshake comes
        // after the packets, the server has read them first).
        if (overWebSocket) {
            for (const QString& packet : std::as_const(farewell)) {
                webSocket_->send(packet);
            }
        }
        webSocket_->close();
        // The socket is kept only when it was the transport in use and is still closing after a
        // farewell. A socket that was merely probing goes at once.
        if (!webSocket_->isClosing() || !(tellServer && overWebSocket)) {
            webSocket_->deleteLater();
            webSocket_.clear();
        } else {
            connect(webSocket_, &WebSocketTransport::closeFinished, this, &EngineIoSession::finishClosing);
        }
    }
    if (polling_) {
        // What waited for the transports' swap goes out with the close.
        if (tellServer && !overWebSocket) {
            // Has to come before closeTellingServer(), after which the transport accepts no more
            // packets.
            polling_->send(last);
            polling_->closeTellingServer(farewell);
        } else {
            polling_->close();
        }
        if (!polling_->isClosing()) {
            polling_->deleteLater();
            polling_.clear();
        } else {
            connect(polling_, &PollingTransport::closeFinished, this, &EngineIoSession::finishClosing);
        }
    }
    // A pointer still set means a transport is finishing its farewell. With none left, closing_
    // stays false and no closeFinished() follows.
    if (webSocket_ || polling_) {
        closing_ = true;
        closeTimer_.start(options_.closeTimeout);
    }
}

void EngineIoSession::finishClosing() {
    // Called when either transport ends; the session waits until neither is closing.
    if ((!webSocket_ || !webSocket_->isClosing()) && (!polling_ || !polling_->isClosing())) {
        endClosing();
    }
}

void EngineIoSession::endClosing() {
    // Reached from both the transports and the timer, so the flag makes closeFinished() go out
    // once.
    if (!closing_) {
        return;
    }
    closing_ = false;
    closeTimer_.stop();
    // What has not gone out by now ends with its transport.
    for (QObject* transport : {static_cast<QObject*>(webSocket_), static_cast<QObject*>(polling_)}) {
        if (transport) {
            // Disconnected first, so nothing from a transport awaiting deletion reaches the
            // session any more.
            transport->disconnect(this);
            transport->deleteLater();
        }
    }
    webSocket_.clear();
    polling_.clear();
    // Emitted last, when the members are already reset and no longer needed here.
    emit closeFinished();
}
