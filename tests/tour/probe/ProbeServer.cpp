/*
 * Answers one request per connection: once a client's first whole line is in, its first word picks
 * the function in `answers_`, which gets the rest, and the socket closes after the reply.
 */
#include "ProbeServer.h"

#include <QLocalServer>
#include <QLocalSocket>

ProbeServer::ProbeServer(const QString& socketPath, QHash<QByteArray, Answer> answers, QObject* parent)
    : QObject(parent)
    , answers_(std::move(answers))
    , server_(new QLocalServer(this)) {
    // A socket file left by a crashed run would make listen() fail on Unix.
    QLocalServer::removeServer(socketPath);
    if (!server_->listen(socketPath)) {
        qFatal("Tour probe: cannot listen on %s: %s", qPrintable(socketPath),
               qPrintable(server_->errorString()));
    }
    connect(server_, &QLocalServer::newConnection, this, &ProbeServer::accept);
}

void ProbeServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // A line may arrive in pieces; they stay buffered until its newline comes.
            if (!socket->canReadLine()) {
                return;
            }
            const QByteArray line = socket->readLine().trimmed();
            // Split at the first space only: "menu-row Log out" passes "Log out".
            const qsizetype space = line.indexOf(' ');
            const QByteArray request = space < 0 ? line : line.left(space);
            const QByteArray argument = space < 0 ? QByteArray() : line.mid(space + 1);
            const auto answer = answers_.constFind(request);
            socket->write(answer != answers_.cend() ? (*answer)(argument)
                                                    : "unknown request " + request + '\n');
            // Closes only after the pending answer is written.
            socket->disconnectFromServer();
        });
    }
}
