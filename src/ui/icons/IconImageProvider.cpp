/*
 * Serves icons to QML by splitting the image id into a name and an optional tint, then asking the
 * shared icon library for the picture.
 */
#include "IconImageProvider.h"

#include "IconLibrary.h"

#include <QUrl>

IconImageProvider::IconImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image) {}

IconImageProvider::Request IconImageProvider::parse(const QString& id) {
    const qsizetype query = id.indexOf(QLatin1Char('?'));
    // Without a question mark query is -1, and left(-1) returns the whole id.
    Request request{QUrl::fromPercentEncoding(id.left(query).toUtf8()), {}};
    if (query < 0) {
        return request;
    }
    const QString tintKey = QStringLiteral("tint=");
    for (const QString& item : id.mid(query + 1).split(QLatin1Char('&'))) {
        if (!item.startsWith(tintKey)) {
            continue;
        }
        const QString value = QUrl::fromPercentEncoding(item.mid(tintKey.size()).toUtf8());
        // The value is tried as written, then with a # in front: ff0000 fails as a name and is
        // read as #ff0000. If both fail, the tint is an invalid colour.
        QColor colour = QColor::fromString(value);
        if (!colour.isValid()) {
            colour = QColor::fromString(QLatin1Char('#') + value);
        }
        request.tint = colour;
    }
    return request;
}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const Request request = parse(id);
    QImage image = IconLibrary::shared().image(request.name, requestedSize, request.tint);
    if (size) {
        *size = image.size();
    }
    return image;
}
