/*
 * listen() has openssl make a self-signed certificate in the given folder, loads it into the TLS
 * server and opens a port. From then on the event loop drives serve(), which answers requests out
 * of the files map. A client has to accept the certificate member as an authority, and url() gives
 * usable addresses only after listen() has succeeded.
 */
#pragma once

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>

// Serves fixed files over HTTPS on 127.0.0.1, one request per connection.
class LoopbackFeedServer : public QObject {
public:
    // Keyed by request path with its leading slash, such as "/feed.json". The map is read when a
    // request arrives, so a test can replace it while the server runs.
    QHash<QString, QByteArray> files;

    bool listen(const QString& folder) {
        const QString key = folder + QStringLiteral("/key.pem");
        const QString cert = folder + QStringLiteral("/cert.pem");
        const int status = QProcess::execute(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
             QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
             QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // QProcess::execute() gives a negative number when the program cannot start or crashes, so
        // a missing openssl ends here too.
        if (status != 0) {
            return false;
        }
        QFile keyFile(key);
        QFile certFile(cert);
        if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) {
            return false;
        }
        certificate = QSslCertificate(certFile.readAll());
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        server.setSslConfiguration(tls);
        connect(&server, &QTcpServer::pendingConnectionAvailable, this, &LoopbackFeedServer::serve);
        // Without a port argument the system picks a free one, which url() reads back from the
        // server.
        return server.listen(QHostAddress::LocalHost);
    }

    QString url(const QString& path) const {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }

    QSslCertificate certificate;
    QSslServer server;

private:
    void serve() {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                // "GET /feed.json HTTP/1.1" split at spaces has "/feed.json" at index 1. A request
                // without a space gives an empty path.
                const QByteArray path = request.split(' ').value(1);
                const auto found = files.constFind(QString::fromLatin1(path));
                const QByteArray body = found == files.constEnd() ? QByteArray("not found") : *found;
                socket->write((found == files.constEnd() ? QByteArray("HTTP/1.1 404 Not Found\r\n")
                                                         : QByteArray("HTTP/1.1 200 OK\r\n")) +
                              "Content-Length: " + QByteArray::number(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body);
                // The socket closes after the bytes still waiting to be written have gone out, so
                // the body is not cut off.
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
};
