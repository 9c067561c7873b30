#pragma once

#include "TransportSecurity.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <chrono>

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
    // Ends every request; nothing is emitted afterwards. With sendClose, a close packet goes out
    // in a last request that nobody waits for.
    void close(bool sendClose);
    // The last request that close(true) sent, until it ends; null otherwise.
    QNetworkReply* closingRequest() const { return closingReply_; }

signals:
    void packetReceived(const QString& encodedPacket);
    void pollFinished();
    void paused();
    void failed(const QString& reason);

private:
    QNetworkRequest request() const;
    QNetworkReply* post(const QString& payload, std::chrono::milliseconds transferTimeout = {});
    void onGetFinished();
    void onPostFinished();
    void flush();
    void checkPaused();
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
    QPointer<QNetworkReply> closingReply_;
    QStringList waiting_;
    bool paused_ = false;
    bool closed_ = false;
};
