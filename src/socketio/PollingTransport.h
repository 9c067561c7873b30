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
    // Ends the transport at once: no new GET, every request ends, and no signal from now on.
    void close();
    // Ends the transport telling the server, while the poll waits on (a poll cut before would end
    // the session there as a transport error): the packets still waiting go after the POST that
    // runs (the server takes one at a time), as many in a request as the server takes, then each
    // packet of `farewell` (packets the server takes twice without harm: the namespace's
    // disconnect) and the close packet in a request of its own. No signal from now on but
    // closeFinished(), once the last request has ended, answered or not. A request that carried
    // other packets is never sent again, as at any other time: the server may have taken them. One
    // of the farewell or the close left unanswered (its connection dropped, often one the server
    // had just closed as idle) is sent once more, on a new connection.
    void closeTellingServer(const QStringList& farewell);
    // Whether the requests of closeTellingServer() have not ended yet.
    bool isClosing() const {
        return closed_ && (!postReply_.isNull() || !waiting_.isEmpty() || !farewell_.isEmpty());
    }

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
    // The waiting packets that go in the next POST: as many as the server takes in one, at least one.
    QStringList takeBatch();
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
    QStringList farewell_;        // what closeTellingServer() still sends, each in a request of its own
    QString postPayload_;         // of the last POST
    bool postIsFarewell_ = false; // the last POST holds one of the farewell or the close
    bool resent_ = false;         // and it went unanswered and was sent again
};
