#include "LoopbackPageServer.h"

#include "QmlTestSetup.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QQmlEngine>
#include <QTcpSocket>

namespace {
// The pages: "/link" is one big link to "/linked" whose click handler first sets the title to
// "clicked"; "/hang" never answers; "/script" moves to "/scripted" by script while it loads; every other path
// is a plain page titled with its path.
QByteArray page(const QByteArray& path) {
    if (path == "/link") {
        return "<html><head><title>link</title></head><body style='margin:0'>"
               "<a id='link' href='/linked' onclick=\"document.title='clicked'\" "
               "style='display:block;width:100vw;height:100vh'>link</a></body></html>";
    }
    if (path == "/script") {
        return "<html><head><title>script</title><script>location.replace('/scripted');</script></head>"
               "<body></body></html>";
    }
    return "<html><head><title>" + QString::fromUtf8(path).toHtmlEscaped().toUtf8() +
           "</title></head><body>page</body></html>";
}
} // namespace

LoopbackPageServer::LoopbackPageServer(QObject* parent)
    : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    server_.listen(QHostAddress::LocalHost);
}

QString LoopbackPageServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(QString::number(server_.serverPort()), path);
}

void LoopbackPageServer::clear() {
    requests_.clear();
    emit requestsChanged();
}

void LoopbackPageServer::serve(QTcpSocket* socket) {
    if (!socket->canReadLine()) {
        return;
    }
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    socket->readAll(); // the headers: not needed
    const QByteArray path = requestLine.value(1, "/");
    requests_.append(QString::fromUtf8(path));
    emit requestsChanged();
    if (path == "/hang") {
        return; // never answers
    }
    const QByteArray body = path == "/favicon.ico" ? QByteArray() : page(path);
    const QByteArray status = body.isEmpty() ? "404 Not Found" : "200 OK";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

namespace {
// One server for the whole program, the singleton PageServer of "Orbel.Test" in every test engine.
const QmlTestSetup setup([](QQmlEngine&) {
    static const bool registered = [] {
        auto* server = new LoopbackPageServer(QCoreApplication::instance());
        qmlRegisterSingletonInstance("Orbel.Test", 1, 0, "PageServer", server);
        return true;
    }();
    Q_UNUSED(registered);
});
} // namespace
