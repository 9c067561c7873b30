/*
 * Draws the tray icon afresh for each request: pixmap() paints onto a transparent pixmap through
 * paint(), which places the tinted image first and then lays the dots over it. Dot positions are
 * fractions of the box, so they scale with it, and neither icon mode nor state alters the picture.
 */
#include "TrayIconEngine.h"

#include "ShellIcons.h"

#include <QPainter>
#include <QPen>

#include <QPixmap>
#include <algorithm>

namespace {
constexpr double dotShare = 6.0 / 25.0;

QRectF dotRect(const QRectF& box, double fromBottom) {
    const double side = box.width() * dotShare;
    const double x = box.left() + box.width() * 0.8;
    const double y = box.bottom() - box.height() * fromBottom - side;
    // Kept inside the box whatever its proportions.
    return QRectF(std::min(x, box.right() - side), std::max(box.top(), y), side, side);
}
} // namespace

TrayIconEngine::TrayIconEngine(QString imageName, StatusDots dots, QColor glyphColour)
    : imageName_(std::move(imageName))
    , dots_(dots)
    , glyphColour_(std::move(glyphColour)) {}

QRectF TrayIconEngine::haverelDotRect(const QRectF& box) {
    return dotRect(box, 0.53);
}

QRectF TrayIconEngine::blockedDotRect(const QRectF& box) {
    return dotRect(box, 0.3);
}

QColor TrayIconEngine::dotColour(HaverelState state) {
    switch (state) {
    case HaverelState::connected:
        return QColor(0x34, 0xc7, 0x59);
    case HaverelState::connecting:
        return QColor(0xff, 0xcc, 0x00);
    case HaverelState::failed:
    case HaverelState::disconnected:
        return QColor(0xff, 0x3b, 0x30);
    case HaverelState::disabled:
    case HaverelState::unknown:
        return QColor(0x8e, 0x8e, 0x93);
    }
    return {};
}

void TrayIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    const QRectF box(rect);
    QRectF target = box;
    if (imageName_ == QLatin1String("tray")) {
        // Both sides come from the width, so the target is a square centred in the box: 25 wide
        // gives 20, inset by 2.5.
        const double side = box.width() * 20.0 / 25.0;
        target = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    }
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Requested in device pixels and then marked with the ratio, so the image stays sharp: a
    // target 20 wide at ratio 2 asks for 40 pixels.
    QImage image = ShellIcons::image(imageName_, (target.size() * scale).toSize(), glyphColour_);
    image.setDevicePixelRatio(scale);
    painter->drawImage(target, image);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A ring in the glyph's colour: a dot's own colour may be close to the panel's (yellow on a
    // light panel), the glyph's reads on it.
    const double ring = std::max(1.0 / scale, box.width() / 25.0);
    if (glyphColour_.isValid()) {
        painter->setPen(QPen(glyphColour_, ring));
    } else {
        painter->setPen(Qt::NoPen);
    }
    const auto drawDot = [&](const QRectF& rect, const QColor& colour) {
        painter->setBrush(colour);
        // QPainter centres a pen on the outline, so half the ring is taken off each side to keep
        // it inside the dot's rectangle.
        const double inset = painter->pen().style() == Qt::NoPen ? 0.0 : ring / 2;
        painter->drawEllipse(rect.adjusted(inset, inset, -inset, -inset));
    };
    if (dots_.haverel) {
        drawDot(haverelDotRect(box), dotColour(*dots_.haverel));
    }
    if (dots_.blocked) {
        drawDot(blockedDotRect(box), dotColour(HaverelState::failed));
    }
    painter->restore();
}

QPixmap TrayIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    QPixmap result(size);
    // A new pixmap's content is undefined until it is filled.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return result;
}

QIconEngine* TrayIconEngine::clone() const {
    return new TrayIconEngine(imageName_, dots_, glyphColour_);
}
