#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;

// The body of a request whose repetition would change the Orbel (POST, PUT, DELETE): a random-access
// device that can be read once and refuses to start over. When the connection drops before the
// reply, Qt's HTTP stack resends a request by itself after resetting its body; this body's refusal
// makes it fail the request with QNetworkReply::ContentReSendError instead, so one call sends the
// request once at most.
class SingleSendBody : public QIODevice {
public:
    explicit SingleSendBody(QByteArray data, QObject* parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override { return data_.size(); }
    // Never: the request has been handed to the network once.
    bool reset() override { return false; }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray data_;
};

// Sends the request with the method and body once at most (see above); the body lives as long as
// the reply.
QNetworkReply* sendOnce(QNetworkAccessManager& manager, QNetworkRequest request, const QByteArray& method,
                        QByteArray body);

// For every request to a server that gets bodies sent once: the connection the request leaves idle
// is dropped after two seconds, before the server drops it (after five by Node's default), as a
// body sent once on a connection the server has just closed fails (ContentReSendError) instead of
// going out again.
void expireIdleConnectionSoon(QNetworkRequest& request);
