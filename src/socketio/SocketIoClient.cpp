/*
 * Drives one session at a time and turns what it reports into client signals. startSession() wires
 * a new session, its opening sends the namespace connect, and incoming messages are parsed and
 * then dispatched by handle(). Timeouts, refusals, server disconnects and ended sessions meet in
 * onSessionClosed(), which reports them and passes on to scheduleReconnect(), whose timer leads
 * back to startSession(). A slot may delete the client during a signal, so methods that go on
 * after emitting check a QPointer guard first.
 */
#include "SocketIoClient.h"

#include "DebugManager.h"
#include "EngineIoSession.h"
#include "SocketIoPacket.h"

#include <QJsonObject>

SocketIoClient::SocketIoClient(SocketIoOptions options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
    , backoff_(options_.reconnectionDelay, options_.reconnectionDelayMax, options_.randomizationFactor,
               options_.random) {
    reconnectTimer_.setSingleShot(true);
    openTimer_.setSingleShot(true);
    connect(&reconnectTimer_, &QTimer::timeout, this, [this] {
        // next() counted this attempt when the timer was started, so the first reconnection
        // reports 1.
        emit reconnectAttempt(backoff_.attempts());
        clientEvent(QStringLiteral("reconnectAttempt"), {backoff_.attempts()});
        startSession();
    });
    connect(&openTimer_, &QTimer::timeout, this, &SocketIoClient::onOpenTimeout);
}

SocketIoClient::~SocketIoClient() {
    reconnectTimer_.stop();
    openTimer_.stop();
    endSession();
}

bool SocketIoClient::isUpgraded() const {
    return session_ && session_->upgrade() == EngineIoSession::Upgrade::done;
}

void SocketIoClient::open() {
    // The status is also connecting during a back-off wait, so a call then neither shortens the
    // wait nor resets the attempts.
    if (status_ == Status::connecting || status_ == Status::connected) {
        return;
    }
    backoff_.reset();
    status_ = Status::connecting;
    startSession();
}

void SocketIoClient::close() {
    reconnectTimer_.stop();
    openTimer_.stop();
    const bool wasConnected = status_ == Status::connected;
    // Leaves closeFinished() to the session that finishes closing last; when none is closing, the
    // end of this method emits it instead.
    closeAsked_ = true;
    // The namespace's disconnect, also while the server's answer to its connect is on its way.
    endSession(SocketIoPacket::of(SocketIoPacket::Type::disconnect).encode());
    backoff_.reset();
    const QPointer<SocketIoClient> guard(this);
    // A client that was never opened stays notConnected. The status changes before the signal, so
    // slots already see disconnected.
    if (status_ != Status::notConnected) {
        status_ = Status::disconnected;
        if (wasConnected) {
            const QString reason = QStringLiteral("io client disconnect");
            emit disconnected(reason);
            if (guard) {
                clientEvent(QStringLiteral("disconnect"), {reason});
            }
        }
    }
    if (guard && !isClosing()) {
        closeAsked_ = false;
        emit closeFinished();
    }
}

bool SocketIoClient::send(const QString& name, const QJsonArray& items) {
    if (status_ != Status::connected || !session_) {
        return false;
    }
    // The name becomes the first array item: "move" with [1, 2] is encoded as 2["move",1,2], and
    // the session gets it without the Engine.IO message digit 4.
    QJsonArray data = items;
    data.prepend(name);
    session_->send(SocketIoPacket::of(SocketIoPacket::Type::event, data).encode());
    return true;
}

void SocketIoClient::startSession() {
    // Lets go of a previous session first, so that its signals cannot mix with those of the new
    // one.
    endSession();
    session_ = new EngineIoSession(options_, this);
    connect(session_, &EngineIoSession::opened, this, &SocketIoClient::onSessionOpened);
    connect(session_, &EngineIoSession::messageReceived, this, &SocketIoClient::onMessage);
    connect(session_, &EngineIoSession::closed, this, &SocketIoClient::onSessionClosed);
    connect(session_, &EngineIoSession::upgraded, this, &SocketIoClient::upgraded);
    connect(session_, &EngineIoSession::pingReceived, this,
            [this] { clientEvent(QStringLiteral("ping"), {}); });
    // Started before open(), so that an outcome reported during that call would still find the
    // timer running and stop it.
    openTimer_.start(options_.openTimeout);
    session_->open();
}

void SocketIoClient::endSession(const QString& lastMessage) {
    if (!session_) {
        return;
    }
    EngineIoSession* session = session_;
    // Cleared before the session is closed, so that a nested call returns at once.
    session_.clear();
    // From here the old session's signals no longer arrive; otherwise its end could be taken for a
    // loss and start a reconnection.
    session->disconnect(this);
    session->close(lastMessage);
    if (!session->isClosing()) {
        // Deferred deletion, because this may run inside a slot called by that very session.
        session->deleteLater();
        return;
    }
    ++closingSessions_;
    connect(session, &EngineIoSession::closeFinished, this, [this, session] {
        session->deleteLater();
        // Sessions ended earlier may still be closing too: with two of them the first to finish
        // leaves a count of 1 and stays silent, the second reaches 0 and emits. The flag is
        // cleared before the signal, so one close() is answered once here.
        if (--closingSessions_ == 0 && std::exchange(closeAsked_, false)) {
            emit closeFinished();
        }
    });
}

void SocketIoClient::onSessionOpened() {
    // The timeout covers the Engine.IO handshake only; the status stays connecting until the
    // server answers the namespace connect.
    openTimer_.stop();
    // Joining the default namespace, without a payload.
    session_->send(SocketIoPacket::of(SocketIoPacket::Type::connect).encode());
}

void SocketIoClient::onOpenTimeout() {
    endSession();
    onSessionClosed(QStringLiteral("timeout"));
}

void SocketIoClient::onMessage(const QString& message) {
    // Tested before parsing, since parse() refuses binary types too and they would be logged as
    // malformed.
    if (SocketIoPacket::isBinary(message)) {
        // Its attachments follow as binary frames, which the transport drops with a line of
        // their own.
        Log::warning(QStringLiteral("Socket.IO: dropped a binary event: binary events are not supported"));
        return;
    }
    const auto packet = SocketIoPacket::parse(message);
    if (!packet) {
        Log::warning(
            QStringLiteral("Socket.IO: dropped a malformed packet of %1 characters").arg(message.size()));
        return;
    }
    if (packet->nsp != u"/") {
        Log::warning(QStringLiteral("Socket.IO: dropped a packet for another namespace"));
        return;
    }
    handle(*packet);
}

void SocketIoClient::handle(const SocketIoPacket& packet) {
    const QPointer<SocketIoClient> guard(this);
    switch (packet.type) {
    case SocketIoPacket::Type::connect:
        if (status_ == Status::connected) {
            Log::warning(QStringLiteral("Socket.IO: dropped a second namespace connect"));
            return;
        }
        status_ = Status::connected;
        // Reset only once the namespace is joined: a server that accepts sessions but refuses the
        // namespace must still use up the attempts.
        backoff_.reset();
        emit connected();
        if (guard) {
            clientEvent(QStringLiteral("connect"), {packet.nsp});
        }
        return;
    case SocketIoPacket::Type::disconnect:
        if (status_ == Status::connected) {
            // The server ended the channel: like a lost session, it is opened again.
            onSessionClosed(QStringLiteral("io server disconnect"));
        }
        return;
    case SocketIoPacket::Type::event:
        // Events that arrive before the namespace is joined are dropped.
        if (status_ == Status::connected) {
            const QString name = packet.eventName();
            const JsonArray items = packet.eventItems();
            emit anyEvent(name, items);
            if (guard) {
                emit eventReceived(name, items);
            }
        }
        return;
    case SocketIoPacket::Type::connectError: {
        // The server refused the namespace: a failed attempt, tried again after the back-off.
        const QString message = packet.data.isObject() ? packet.data.toObject().value(u"message").toString()
                                                       : packet.data.toString();
        if (status_ == Status::connected) {
            Log::warning(QStringLiteral("Socket.IO: dropped a namespace refusal while connected"));
            return;
        }
        onSessionClosed(message);
        return;
    }
    // parse() lets no binary type through, so in practice only an ack gets here; it is ignored, as
    // send() never attaches an id that asks for one.
    case SocketIoPacket::Type::ack:
    case SocketIoPacket::Type::binaryEvent:
    case SocketIoPacket::Type::binaryAck:
        return;
    }
}

void SocketIoClient::onSessionClosed(const QString& reason) {
    openTimer_.stop();
    endSession();
    const QPointer<SocketIoClient> guard(this);
    // The status tells a lost connection from a failed attempt, so it must still hold its old
    // value here.
    if (status_ == Status::connected) {
        status_ = Status::disconnected;
        emit disconnected(reason);
        if (guard) {
            clientEvent(QStringLiteral("disconnect"), {reason});
        }
    } else {
        emit error(reason);
        if (guard) {
            clientEvent(QStringLiteral("error"), {reason});
        }
    }
    if (guard) {
        scheduleReconnect();
    }
}

void SocketIoClient::scheduleReconnect() {
    // A wait already running is kept, so one failure cannot count as two attempts.
    if (status_ == Status::connected || reconnectTimer_.isActive()) {
        return;
    }
    // The first opening is not counted: with a limit of 10, ten reconnections follow it, and the
    // failure of the tenth finds attempts() at 10 and gives up.
    if (!options_.reconnection || backoff_.attempts() >= options_.reconnectionAttempts) {
        status_ = Status::disconnected;
        if (options_.reconnection) {
            backoff_.reset();
            emit reconnectFailed();
            clientEvent(QStringLiteral("reconnectFailed"), {});
        }
        return;
    }
    status_ = Status::connecting;
    reconnectTimer_.start(backoff_.next());
}

void SocketIoClient::clientEvent(const QString& name, const QJsonArray& items) {
    emit anyEvent(name, JsonArray(items));
}
