#pragma once

#include <QObject>
#include <QStringList>
#include <QTcpServer>

// A tiny HTTP server on 127.0.0.1 for the screens' tests: it records the path of every request and
// serves a few fixed pages (see LoopbackPageServer.cpp). In QML: PageServer (module Orbel.Test).
class LoopbackPageServer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList requests READ requests NOTIFY requestsChanged)

public:
    explicit LoopbackPageServer(QObject* parent = nullptr);

    // "http://127.0.0.1:<port>" followed by path.
    Q_INVOKABLE QString url(const QString& path) const;
    Q_INVOKABLE void clear();
    QStringList requests() const { return requests_; }

signals:
    void requestsChanged();

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    QStringList requests_;
};
