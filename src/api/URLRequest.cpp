#include "URLRequest.h"

void URLRequest::addValue(const QByteArray& value, const QByteArray& name) {
    if (request.hasRawHeader(name)) {
        request.setRawHeader(name, request.rawHeader(name) + ',' + value);
    } else {
        request.setRawHeader(name, value);
    }
}

QString URLRequest::description() const {
    return QString::fromLatin1(method) + u' ' + request.url().toString(QUrl::FullyEncoded);
}

qint64 URLRequest::replyLimit() const {
    if (maxReplyBytes) {
        return *maxReplyBytes;
    }
    return destination == Destination::publicService ? publicServiceReplyLimit : orbelReplyLimit;
}
