#include "PollingTransport.h"

#include "DebugManager.h"
#include "EngineIoPacket.h"
#include "SingleSendBody.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

PollingTransport::PollingTransport(QNetworkAccessManager* network, QUrl endpoint,
                                   QList<QPair<QByteArray, QByteArray>> headers, TransportSecurity security,
                                   qint64 maxIncomingBytes, QObject* parent)
    : QObject(parent)
    , network_(network)
    , endpoint_(std::move(endpoint))
    , headers_(std::move(headers))
    , security_(std::move(security))
    , maxIncomingBytes_(maxIncomingBytes) {}

namespace {
constexpr const char* oversizedProperty = "orbelPollOversized";

// Ends the poll as soon as its payload is known to be longer than the limit, so the rest is
// neither waited for nor buffered.
void limitPayload(QNetworkReply* reply, qint64 limit) {
    const auto check = [reply, limit](qint64 received) {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!reply->property(oversizedProperty).toBool() &&
            (received > limit || (announced.isValid() && announced.toLongLong() > limit))) {
            reply->setProperty(oversizedProperty, true);
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [check] { check(0); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [check](qint64 received, qint64) { check(received); });
    // Progress is reported at most every 100 ms; what has arrived is known at once.
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, check] { check(reply->bytesAvailable()); });
}
} // namespace

PollingTransport::~PollingTransport() {
    // A last request still running ends with the transport.
    abort(getReply_);
    abort(postReply_);
}

QNetworkRequest PollingTransport::request() const {
    QUrl url = endpoint_;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("transport"), QStringLiteral("polling"));
    if (!sid_.isEmpty()) {
        query.addQueryItem(QStringLiteral("sid"), sid_);
    }
    // A fresh value per request keeps caches from answering a poll.
    query.addQueryItem(QStringLiteral("t"),
                       QString::number(quintptr(this), 36) + u'.' + QString::number(requestCounter_, 36));
    url.setQuery(query);
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers_) {
        request.setRawHeader(name, value);
    }
    // The channel keeps no cookies.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    expireIdleConnectionSoon(request);
    if (security_.prepareRequest) {
        security_.prepareRequest(request);
    }
    return request;
}

void PollingTransport::poll() {
    if (closed_ || paused_ || getReply_) {
        return;
    }
    ++requestCounter_;
    getReply_ = network_->get(request());
    if (security_.applyToReply) {
        security_.applyToReply(getReply_);
    }
    limitPayload(getReply_, maxIncomingBytes_);
    connect(getReply_, &QNetworkReply::finished, this, &PollingTransport::onGetFinished);
}

void PollingTransport::send(const QStringList& encodedPackets) {
    if (closed_) {
        return;
    }
    waiting_ += encodedPackets;
    flush();
}

QNetworkReply* PollingTransport::post(const QString& payload) {
    ++requestCounter_;
    postPayload_ = payload;
    QNetworkRequest postRequest = request();
    postRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain;charset=UTF-8"));
    // Sent once: after a connection that dropped before the answer, Qt would send the packets
    // again and the server would take them twice; the request fails instead.
    QNetworkReply* reply = sendOnce(*network_, postRequest, QByteArrayLiteral("POST"), payload.toUtf8());
    if (security_.applyToReply) {
        security_.applyToReply(reply);
    }
    return reply;
}

QStringList PollingTransport::takeBatch() {
    QStringList batch{waiting_.takeFirst()};
    qint64 size = batch.first().toUtf8().size();
    while (!waiting_.isEmpty()) {
        const qint64 next = waiting_.first().toUtf8().size() + 1;
        if (maxPayload_ > 0 && size + next > maxPayload_) {
            break;
        }
        size += next;
        batch.append(waiting_.takeFirst());
    }
    return batch;
}

void PollingTransport::flush() {
    if (closed_ || postReply_ || waiting_.isEmpty()) {
        return;
    }
    postReply_ = post(EngineIoPacket::joinPayload(takeBatch()));
    connect(postReply_, &QNetworkReply::finished, this, &PollingTransport::onPostFinished);
}

void PollingTransport::pause() {
    paused_ = true;
    checkPaused();
}

void PollingTransport::checkPaused() {
    if (paused_ && !closed_ && !getReply_ && !postReply_ && waiting_.isEmpty()) {
        emit paused();
    }
}

void PollingTransport::onGetFinished() {
    QNetworkReply* reply = getReply_;
    getReply_.clear();
    reply->deleteLater();
    if (reply->property(oversizedProperty).toBool()) {
        emit failed(QStringLiteral("poll payload longer than %1 bytes").arg(maxIncomingBytes_));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        emit failed(QStringLiteral("poll error: ") + reply->errorString());
        return;
    }
    const QStringList packets = EngineIoPacket::splitPayload(QString::fromUtf8(reply->readAll()));
    const QPointer<PollingTransport> guard(this);
    for (const QString& packet : packets) {
        emit packetReceived(packet);
        if (!guard || closed_) {
            return;
        }
    }
    emit pollFinished();
    if (guard) {
        checkPaused();
    }
}

void PollingTransport::onPostFinished() {
    QNetworkReply* reply = postReply_;
    postReply_.clear();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        emit failed(QStringLiteral("post error: ") + reply->errorString());
        return;
    }
    flush();
    checkPaused();
}

void PollingTransport::abort(QPointer<QNetworkReply>& reply) {
    if (reply) {
        reply->disconnect(this);
        // A reply that failed already (its end not yet delivered) is only let go: aborting it would
        // report a second error, which Qt refuses with a warning. Deleting it ends its transfer.
        if (reply->error() == QNetworkReply::NoError) {
            reply->abort();
        }
        reply->deleteLater();
    }
    reply.clear();
}

void PollingTransport::close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    abort(getReply_);
    abort(postReply_);
    waiting_.clear();
}

void PollingTransport::closeTellingServer(const QStringList& farewell) {
    if (closed_) {
        return;
    }
    if (sid_.isEmpty()) {
        close();
        return;
    }
    closed_ = true;
    // The poll waiting at the server stays until the close is answered.
    if (getReply_) {
        getReply_->disconnect(this);
    }
    // The server acts on a namespace's disconnect a moment after reading it, and on a close at
    // once: the close goes once the requests before it were answered.
    farewell_ = farewell;
    farewell_.append(EngineIoPacket{EngineIoPacket::Type::close, {}}.encode());
    if (postReply_) {
        // Its end, answered or not, lets the next request go.
        postReply_->disconnect(this);
        connect(postReply_, &QNetworkReply::finished, this, &PollingTransport::sendLast);
    } else {
        sendLast();
    }
}

void PollingTransport::sendLast() {
    if (postReply_) {
        QNetworkReply* ended = postReply_;
        postReply_.clear();
        ended->deleteLater();
        const bool unanswered = ended->error() != QNetworkReply::NoError &&
                                !ended->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (unanswered && postIsFarewell_ && !resent_) {
            Log::info(QStringLiteral("Socket.IO: a request of the close went unanswered (%1); sent once more")
                          .arg(ended->errorString()));
            resent_ = true;
            postReply_ = post(postPayload_);
            connect(postReply_, &QNetworkReply::finished, this, &PollingTransport::sendLast);
            return;
        }
    }
    resent_ = false;
    postIsFarewell_ = waiting_.isEmpty();
    if (!waiting_.isEmpty()) {
        postReply_ = post(EngineIoPacket::joinPayload(takeBatch()));
    } else if (!farewell_.isEmpty()) {
        postReply_ = post(farewell_.takeFirst());
    } else {
        abort(getReply_);
        emit closeFinished();
        return;
    }
    connect(postReply_, &QNetworkReply::finished, this, &PollingTransport::sendLast);
}
