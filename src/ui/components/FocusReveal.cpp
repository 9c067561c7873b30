#include "FocusReveal.h"

#include <QQuickItem>

#include <algorithm>

namespace {
// The start of a view's content (contentX/Y) that shows [low, high) of it, moved as little as
// possible from `start`, within the view's scrolling range.
qreal shown(qreal start, qreal viewSize, qreal low, qreal high, qreal first, qreal last) {
    qreal moved = start;
    if (high - low > viewSize || low < start) {
        moved = low;
    } else if (high > start + viewSize) {
        moved = high - viewSize;
    }
    return std::clamp(moved, first, std::max(first, last));
}

void scrollIn(QQuickItem& flickable, const QQuickItem& item) {
    auto* content = flickable.property("contentItem").value<QQuickItem*>();
    if (!content || flickable.width() <= 0 || flickable.height() <= 0) {
        return;
    }
    const QRectF rect = item.mapRectToItem(content, QRectF(0, 0, item.width(), item.height()));
    const auto real = [&flickable](const char* name) { return flickable.property(name).toReal(); };
    const qreal top = real("originY") - real("topMargin");
    const qreal bottom = real("originY") + real("contentHeight") + real("bottomMargin") - flickable.height();
    const qreal left = real("originX") - real("leftMargin");
    const qreal right = real("originX") + real("contentWidth") + real("rightMargin") - flickable.width();
    const qreal y = shown(real("contentY"), flickable.height(), rect.top(), rect.bottom(), top, bottom);
    const qreal x = shown(real("contentX"), flickable.width(), rect.left(), rect.right(), left, right);
    if (!qFuzzyCompare(y + 1, real("contentY") + 1)) {
        flickable.setProperty("contentY", y);
    }
    if (!qFuzzyCompare(x + 1, real("contentX") + 1)) {
        flickable.setProperty("contentX", x);
    }
}
} // namespace

FocusReveal::FocusReveal(QObject* parent)
    : QObject(parent) {}

void FocusReveal::reveal(QQuickItem* item) const {
    if (item) {
        scrollTo(*item);
    }
}

void FocusReveal::scrollTo(QQuickItem& item) {
    // Where it lies now: a row just made, or moved, may not be laid out yet.
    for (QQuickItem* placed = &item; placed; placed = placed->parentItem()) {
        placed->ensurePolished();
    }
    for (QQuickItem* ancestor = item.parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (ancestor->inherits("QQuickFlickable")) {
            scrollIn(*ancestor, item);
        }
    }
}
