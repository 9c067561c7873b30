#include "PopupFocusReturn.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {
constexpr qsizetype kKept = 32;

// The frame of the popup that shows `item` (the popup's own item), or none.
const QQuickItem* popupOf(const QQuickItem* item) {
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem")) {
            return item;
        }
    }
    return nullptr;
}

// Where Qt leaves the focus when a popup closes: no control, only the window's content or a
// popup's frame.
bool bare(const QQuickItem& item) {
    const QQuickWindow* window = item.window();
    return &item == window->contentItem() || item.inherits("QQuickPopupItem") ||
           (window->contentItem() && &item == window->contentItem()->parentItem());
}
} // namespace

void PopupFocusReturn::focusIn(QQuickItem& item, Qt::FocusReason reason) {
    QQuickWindow* window = item.window();
    if (!window || window->activeFocusItem() != &item) {
        return; // one of the focus scopes around the item that takes it
    }
    if (!bare(item)) {
        holders_.removeIf([&item](const Holder& holder) { return !holder.item || holder.item == &item; });
        holders_.append({&item, reason});
        if (holders_.size() > kKept) {
            holders_.removeFirst();
        }
        return;
    }
    if (reason != Qt::PopupFocusReason) {
        return;
    }
    const QQuickItem* popup = popupOf(&item);
    for (auto holder = holders_.crbegin(); holder != holders_.crend(); ++holder) {
        QQuickItem* held = holder->item;
        if (held && held->window() == window && popupOf(held) == popup && held->isVisible() &&
            held->isEnabled()) {
            // After Qt has ended the change it is making.
            QMetaObject::invokeMethod(
                held,
                [held, bareItem = QPointer<QQuickItem>(&item), reason = holder->reason] {
                    if (bareItem && held->window() && held->window()->activeFocusItem() == bareItem) {
                        held->forceActiveFocus(reason);
                    }
                },
                Qt::QueuedConnection);
            return;
        }
    }
}
