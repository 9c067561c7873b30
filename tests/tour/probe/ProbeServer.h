#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QLocalServer;

// The tour's line to the probe in the app: on the local socket `socketPath`, a client writes one
// request line, "<request> [argument]", reads the answer and sees the socket closed. An unknown
// request is answered "unknown request <request>".
class ProbeServer : public QObject {
public:
    using Answer = std::function<QByteArray(const QByteArray& argument)>;

    ProbeServer(const QString& socketPath, QHash<QByteArray, Answer> answers, QObject* parent = nullptr);

private:
    void accept();

    QHash<QByteArray, Answer> answers_;
    QLocalServer* server_;
};
