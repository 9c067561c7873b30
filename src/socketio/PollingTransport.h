#pragma once

#include "TransportSecurity.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkRequest;

// The HTTP long-polling transport of one Engine.IO session: one GET at a time brings the
// server's packets, one POST at a time carries ours (further packets wait and go together).
// It never polls by itself: the session asks for each GET.
class PollingTransport : public QObject {
    Q_OBJECT
public:
    // A poll whose payload is longer than maxIncomingBytes fails without being buffered whole.
    PollingTransport(QNetworkAccessManager* network, QUrl endpoint,
                     QList<QPair<QByteArray, QByteArray>> headers, TransportSecurity security,
                     qint64 maxIncomingBytes, QObject* parent = nullptr);
    ~PollingTransport() override;

    void setSid(const QString& sid) { sid_ = sid; }
    void setMaxPayload(qint64 bytes) { maxPayload_ = bytes; }

    // Starts a GET unless one is running or the transport is paused or closed.
    void poll();
    // Sends encoded packets, after those already waiting.
    void send(const QStringList& encodedPackets);
    // Stops further GETs; emits paused() once no request runs and nothing waits.
    void pause();
    // Allows GETs again after a pause.
    void resume() { paused_ = false; }
    bool isPolling() const { return !getReply_.isNull(); }
    // Ends the transport: no new GET and no other signal from now on. Without sendClose every
    // request ends at once. With sendClose the packets still waiting go to the server after the
    // POST that runs (the server takes one at a time), then a close packet in a request of its own,
    // while the poll waits on: closeFinished() once that has ended, answered or not. A request of
    // these left unanswered is sent once more.
    void close(bool sendClose);
    // Whether the requests of close(true) have not ended yet.
    bool isClosing() const { return closed_ && (!postReply_.isNull() || !waiting_.isEmpty() || closing_); }

signals:
    void packetReceived(const QString& encodedPacket);
    void pollFinished();
    void paused();
    void failed(const QString& reason);
    void closeFinished();

private:
    QNetworkRequest request() const;
    QNetworkReply* post(const QString& payload);
    void onGetFinished();
    void onPostFinished();
    void flush();
    void checkPaused();
    void sendLast();
    void abort(QPointer<QNetworkReply>& reply);

    QNetworkAccessManager* network_;
    QUrl endpoint_;
    QList<QPair<QByteArray, QByteArray>> headers_;
    TransportSecurity security_;
    qint64 maxIncomingBytes_;
    QString sid_;
    qint64 maxPayload_ = 0;
    quint64 requestCounter_ = 0;
    QPointer<QNetworkReply> getReply_;
    QPointer<QNetworkReply> postReply_;
    QStringList waiting_;
    bool paused_ = false;
    bool closed_ = false;
    bool closing_ = false; // the close packet of close(true) is still to be sent
    QString postPayload_;  // of the last POST
    bool resent_ = false;  // the last POST of close(true) went unanswered and was sent again
};
