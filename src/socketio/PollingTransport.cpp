#include "PollingTransport.h"

#include "DebugManager.h"
#include "EngineIoPacket.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

PollingTransport::PollingTransport(QNetworkAccessManager* network, QUrl endpoint,
                                   QList<QPair<QByteArray, QByteArray>> headers, TransportSecurity security,
                                   QObject* parent)
    : QObject(parent)
    , network_(network)
    , endpoint_(std::move(endpoint))
    , headers_(std::move(headers))
    , security_(std::move(security)) {}

PollingTransport::~PollingTransport() {
    close(false);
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
    QNetworkRequest postRequest = request();
    postRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain;charset=UTF-8"));
    QNetworkReply* reply = network_->post(postRequest, payload.toUtf8());
    if (security_.applyToReply) {
        security_.applyToReply(reply);
    }
    return reply;
}

void PollingTransport::flush() {
    if (closed_ || postReply_ || waiting_.isEmpty()) {
        return;
    }
    // As many waiting packets as the server takes in one request, and at least one.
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
    postReply_ = post(EngineIoPacket::joinPayload(batch));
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
        reply->abort();
        reply->deleteLater();
    }
    reply.clear();
}

void PollingTransport::close(bool sendClose) {
    if (closed_) {
        return;
    }
    abort(getReply_);
    abort(postReply_);
    waiting_.clear();
    if (sendClose && !sid_.isEmpty()) {
        QNetworkReply* reply = post(EngineIoPacket{EngineIoPacket::Type::close, {}}.encode());
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
    closed_ = true;
}
