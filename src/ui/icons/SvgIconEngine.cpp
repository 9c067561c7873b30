/*
 * Serves a QIcon from IconLibrary, holding nothing but a name and a tint. actualSize() fits the
 * icon's canvas into the requested box, pixmap() has the library render that size, and paint()
 * places the pixmap in a rectangle. The icon state makes no difference; of the modes, only
 * Disabled does.
 */
#include "SvgIconEngine.h"

#include "IconLibrary.h"

#include <QPainter>
#include <QPixmap>

#include <utility>

namespace {
constexpr qreal disabledOpacity = 0.4;
}

SvgIconEngine::SvgIconEngine(QString name, QColor tint)
    : name_(std::move(name))
    , tint_(std::move(tint)) {}

QSize SvgIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    const QSizeF canvas = IconLibrary::shared().naturalSize(name_);
    // A 44 x 24 canvas asked for at 22 x 22 gives 22 x 12.
    const QSizeF fitted = canvas.scaled(QSizeF(size), Qt::KeepAspectRatio);
    return QSize(std::max(1, qRound(fitted.width())), std::max(1, qRound(fitted.height())));
}

QPixmap SvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    QImage image = IconLibrary::shared().image(name_, actualSize(size, mode, state), tint_);
    if (mode == QIcon::Disabled) {
        QImage faded(image.size(), QImage::Format_ARGB32_Premultiplied);
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        // Fades the finished icon as a whole, so overlapping layers do not show through each
        // other.
        painter.setOpacity(disabledOpacity);
        painter.drawImage(0, 0, image);
        painter.end();
        image = faded;
    }
    return QPixmap::fromImage(image);
}

void SvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Asks for device pixels, then tags the pixmap with the ratio: a 16 x 16 rectangle at ratio 2
    // renders 32 x 32 and is still shown as 16 x 16.
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    const QSizeF shown = drawn.deviceIndependentSize();
    const QPointF topLeft(rect.x() + (rect.width() - shown.width()) / 2,
                          rect.y() + (rect.height() - shown.height()) / 2);
    painter->drawPixmap(topLeft, drawn);
}

QList<QSize> SvgIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    // Scalable; these are the sizes that tray hosts and menus ask for.
    QList<QSize> sizes;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        // Wide icons report their fitted size, so a 44 x 24 canvas gives 24 x 13 for side 24.
        sizes.append(actualSize(QSize(side, side), mode, state));
    }
    return sizes;
}

QString SvgIconEngine::iconName() {
    // No icon theme has our images: with no theme name, a tray host receives the image itself
    // (DBusMenu's icon-data) rather than a name it cannot find.
    return {};
}

QString SvgIconEngine::key() const {
    return QStringLiteral("SvgIconEngine");
}

QIconEngine* SvgIconEngine::clone() const {
    return new SvgIconEngine(name_, tint_);
}
