/*
 * Serves a request body from memory as a one-pass upload device and ties its life to the reply.
 * sendOnce wraps the bytes, states their length and hands the device to Qt, which pulls them
 * through readData.
 */
#include "SingleSendBody.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstring>

SingleSendBody::SingleSendBody(QByteArray data, QObject* parent)
    : QIODevice(parent)
    , data_(std::move(data)) {
    // Unbuffered, so that pos() is the offset of the next byte to copy, which readData relies on.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool SingleSendBody::seek(qint64 position) {
    // Forward only: going back would send part of the body again.
    return position >= pos() && QIODevice::seek(position);
}

qint64 SingleSendBody::readData(char* data, qint64 maxSize) {
    // Clipped at the end of the body: with 10 bytes, pos() at 8 and maxSize 16, count is 2.
    const qint64 count = std::min(maxSize, qint64(data_.size()) - pos());
    if (count <= 0) {
        return 0;
    }
    std::memcpy(data, data_.constData() + pos(), size_t(count));
    return count;
}

qint64 SingleSendBody::writeData(const char*, qint64) {
    return -1;
}

QNetworkReply* sendOnce(QNetworkAccessManager& manager, QNetworkRequest request, const QByteArray& method,
                        QByteArray body) {
    auto* once = new SingleSendBody(std::move(body));
    request.setHeader(QNetworkRequest::ContentLengthHeader, once->size());
    QNetworkReply* reply = manager.sendCustomRequest(request, method, once);
    // The body is created without a parent, so this connection is what frees it.
    QObject::connect(reply, &QObject::destroyed, once, &QObject::deleteLater);
    return reply;
}

void expireIdleConnectionSoon(QNetworkRequest& request) {
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, 2);
}
