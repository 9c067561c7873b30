// The keyboard's focus in a Qt Quick window (ContrastAudit::measureFocus): the window drawn with and,
// for a moment, without it.
#include "ContrastAudit.h"

#include "Contrast.h"
#include "DrawnPixels.h"
#include "QuickItemName.h"

#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {
// A pixel that moved by more than this (0..255, on any channel) was drawn otherwise.
constexpr int kChanged = 24;
// Fewer changed pixels than this show nothing: a focus drawn as unfocused.
constexpr int kSeen = 12;
// A colour next to the ring counts when it makes up this share of what is next to it.
constexpr double kNeighbourShare = 0.2;

bool differs(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) > kChanged || qAbs(qGreen(a) - qGreen(b)) > kChanged ||
           qAbs(qBlue(a) - qBlue(b)) > kChanged;
}

// Focused from the keyboard: a control's reason (Tab, Backtab, a shortcut; given back by a closing
// popup), or an item that only the keyboard focuses (a list's one Tab stop).
bool keyboardFocused(const QQuickItem& item) {
    const QVariant reason = item.property("focusReason");
    if (!reason.isValid()) {
        return item.activeFocusOnTab();
    }
    switch (reason.toInt()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::PopupFocusReason:
        return true;
    default:
        return false;
    }
}

// What the window draws with the focus taken off `item`: the focus goes to the scope around it and
// back at once, with its reason; no event is handled in between.
QImage unfocusedFrame(QQuickWindow& window, QQuickItem& item) {
    const QVariant reason = item.property("focusReason");
    item.setFocus(false, Qt::OtherFocusReason);
    QImage frame = window.grabWindow();
    item.forceActiveFocus(reason.isValid() ? Qt::FocusReason(reason.toInt()) : Qt::TabFocusReason);
    return frame;
}
} // namespace

QList<ContrastMeasure> ContrastAudit::measureFocus(QQuickWindow& window, const QImage& frame) {
    QQuickItem* item = window.activeFocusItem();
    // A control held down (a key or the pointer, between press and release) is left alone: taking
    // the focus off a pressed button cancels its press, and the release then clicks nothing.
    if (!item || item == window.contentItem() || !item->isVisible() || item->inherits("QQuickPopupItem") ||
        !keyboardFocused(*item) || item->property("pressed").toBool() || frame.isNull()) {
        return {};
    }
    const QImage unfocused = unfocusedFrame(window, *item).convertToFormat(QImage::Format_RGB32);
    const QImage focused = frame.convertToFormat(QImage::Format_RGB32);
    const DrawnPixels pixels(focused);
    // The item and its current row (a list's: where it draws the focus), 4 px around them (a ring
    // may be drawn just outside a control).
    QRectF place = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const char* row : {"currentRow", "currentItem"}) {
        if (const auto* current = item->property(row).value<QQuickItem*>()) {
            place |= current->mapRectToScene(QRectF(0, 0, current->width(), current->height()));
        }
    }
    const QRect area = pixels.area(place.adjusted(-4, -4, 4, 4)) & unfocused.rect();
    const auto changedAt = [&](int x, int y) {
        return area.contains(x, y) && differs(focused.pixel(x, y), unfocused.pixel(x, y));
    };
    QHash<QRgb, int> changed;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (changedAt(x, y)) {
                ++changed[focused.pixel(x, y) | 0xff000000u];
            }
        }
    }
    const QString name = quickItemName(item, item->property("text").toString().simplified());
    ContrastMeasures measures;
    int count = 0;
    for (const int n : changed) {
        count += n;
    }
    if (count < kSeen) {
        const QColor edge =
            pixels.edge(QRectF(area.topLeft() / pixels.scale(), area.size() / pixels.scale())).foreground;
        measures.add(name, QStringLiteral("keyboard focus (none drawn: as unfocused)"), edge, edge,
                     Contrast::kSymbol);
        return measures.list;
    }
    // The ring: the colour most of the change is drawn in.
    const QRgb ring = std::max_element(changed.cbegin(), changed.cend()).key();
    // What is next to it, on either side: the pixels beside the ring's that are not drawn in it.
    QHash<QRgb, int> beside;
    int besideCount = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((focused.pixel(x, y) | 0xff000000u) != ring || !changedAt(x, y)) {
                continue;
            }
            for (const QPoint next :
                 {QPoint(x - 1, y), QPoint(x + 1, y), QPoint(x, y - 1), QPoint(x, y + 1)}) {
                const QRgb pixel = focused.pixel(next.x(), next.y()) | 0xff000000u;
                if (focused.valid(next) && differs(pixel, ring)) {
                    ++beside[pixel];
                    ++besideCount;
                }
            }
        }
    }
    for (auto it = beside.cbegin(); it != beside.cend(); ++it) {
        if (it.value() >= besideCount * kNeighbourShare) {
            measures.add(name, QStringLiteral("keyboard focus, against what is next to it"), QColor(ring),
                         QColor(it.key()), Contrast::kSymbol);
        }
    }
    return measures.list;
}
