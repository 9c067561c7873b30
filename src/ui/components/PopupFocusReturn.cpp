#include "PopupFocusReturn.h"

#include "FirstFocus.h"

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

// The focus scope around `item` that is a Tab stop and hands the focus on to what it holds (a list
// view, to its current row), or none; below `popup`, when given.
const QQuickItem* handingStop(const QQuickItem& item, const QQuickItem* popup) {
    for (const QQuickItem* up = item.parentItem(); up && up != popup; up = up->parentItem()) {
        if (up->isFocusScope() && up->activeFocusOnTab()) {
            return up;
        }
    }
    return nullptr;
}

// Where Qt leaves the focus when a popup opens or closes: no control, only the window's content, a
// popup's frame, or an item of a popup that the Tab key does not stop at (a page, a loader) and
// that no Tab stop around it handed the focus to.
bool bare(const QQuickItem& item) {
    const QQuickWindow* window = item.window();
    const QQuickItem* popup = popupOf(&item);
    return &item == window->contentItem() || item.inherits("QQuickPopupItem") ||
           (window->contentItem() && &item == window->contentItem()->parentItem()) ||
           (popup && !item.activeFocusOnTab() && !handingStop(item, popup));
}
} // namespace

const PopupFocusReturn::Holder* PopupFocusReturn::lastHolder(const QQuickItem& bare) const {
    const QQuickItem* popup = popupOf(&bare);
    for (auto holder = holders_.crbegin(); holder != holders_.crend(); ++holder) {
        const QQuickItem* held = holder->item;
        if (held && held->window() == bare.window() && popupOf(held) == popup && held->isVisible() &&
            held->isEnabled()) {
            return &*holder;
        }
    }
    return nullptr;
}

void PopupFocusReturn::pass(QQuickItem& bare, QQuickItem& to, Qt::FocusReason reason) {
    // After Qt has ended the change it is making.
    QMetaObject::invokeMethod(
        &to,
        [to = QPointer<QQuickItem>(&to), bareItem = QPointer<QQuickItem>(&bare), reason] {
            if (to && bareItem && to->window() && to->window()->activeFocusItem() == bareItem) {
                to->forceActiveFocus(reason);
            }
        },
        Qt::QueuedConnection);
}

bool PopupFocusReturn::focusIn(QQuickItem& item, Qt::FocusReason reason) {
    QQuickWindow* window = item.window();
    if (!window || window->activeFocusItem() != &item) {
        return false; // one of the focus scopes around the item that takes it
    }
    if (!bare(item)) {
        // Qt gives the popup below a closed one its focus back with a reason of its own: the
        // control keeps the reason it had (and its ring). So does an item that a Tab stop around
        // it hands the focus to (a list's next row): the reason the stop had it for.
        Qt::FocusReason kept = reason;
        if (const QQuickItem* stop = reason == Qt::OtherFocusReason ? handingStop(item, nullptr) : nullptr) {
            for (const Holder& holder : std::as_const(holders_)) {
                if (holder.item && (holder.item == stop || stop->isAncestorOf(holder.item))) {
                    kept = holder.reason;
                }
            }
        }
        for (const Holder& holder : std::as_const(holders_)) {
            if (holder.item == &item && reason == Qt::PopupFocusReason) {
                kept = holder.reason;
                // After the control has taken Qt's reason.
                QMetaObject::invokeMethod(
                    &item,
                    [control = QPointer<QQuickItem>(&item), kept] {
                        if (control && control->hasActiveFocus()) {
                            control->setProperty("focusReason", int(kept));
                        }
                    },
                    Qt::QueuedConnection);
            }
        }
        holders_.removeIf([&item](const Holder& holder) { return !holder.item || holder.item == &item; });
        holders_.append({&item, kept});
        if (holders_.size() > kKept) {
            holders_.removeFirst();
        }
        return false;
    }
    // A popup opening or closing, or the focused control of a popup gone (its page unloaded).
    if (reason != Qt::PopupFocusReason && !(reason == Qt::OtherFocusReason && popupOf(&item))) {
        return false;
    }
    if (const Holder* holder = lastHolder(item)) {
        pass(item, *holder->item, holder->reason);
        return true;
    }
    auto* popup = const_cast<QQuickItem*>(popupOf(&item));
    QQuickItem* control = popup ? FirstFocus::firstControl(*popup) : nullptr;
    if (!control) {
        return false;
    }
    // As the control that opened the popup had the focus: a ring from the keyboard, none from a click.
    const Holder* opener = holders_.isEmpty() ? nullptr : &holders_.constLast();
    pass(item, *control,
         opener && opener->item && opener->item->window() == window ? opener->reason : Qt::OtherFocusReason);
    return true;
}
