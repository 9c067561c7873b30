#include "URLRequest.h"

void URLRequest::addValue(const QByteArray& value, const QByteArray& name) {
    if (request.hasRawHeader(name)) {
        request.setRawHeader(name, request.rawHeader(name) + ',' + value);
    } else {
        request.setRawHeader(name, value);
    }
}

QString URLRequest::description() const {
    // An address built from an outside id can be of any length: a log line shows its start.
    constexpr qsizetype longestLoggedURL = 512;
    const QString url = request.url().toString(QUrl::FullyEncoded);
    const QString shown =
        url.size() <= longestLoggedURL
            ? url
            : url.left(longestLoggedURL) + QStringLiteral("...(cut, %1 characters in all)").arg(url.size());
    return QString::fromLatin1(method) + u' ' + shown;
}

qint64 URLRequest::replyLimit() const {
    if (maxReplyBytes) {
        return *maxReplyBytes;
    }
    return destination == Destination::publicService ? publicServiceReplyLimit : orbelReplyLimit;
}
