#include "FirstFocus.h"

namespace {
// Enough for the controls of any window of the screens.
constexpr int kChainLimit = 500;

bool within(const QQuickItem* item, const QQuickItem* ancestor) {
    for (; item; item = item->parentItem()) {
        if (item == ancestor) {
            return true;
        }
    }
    return false;
}
} // namespace

FirstFocus::FirstFocus(QObject* parent)
    : QObject(parent) {}

bool FirstFocus::give(QQuickItem* scope, int reason) const {
    QQuickItem* control = scope ? firstControl(*scope) : nullptr;
    if (!control) {
        return false;
    }
    control->forceActiveFocus(Qt::FocusReason(reason));
    return true;
}

QQuickItem* FirstFocus::firstControl(QQuickItem& scope) {
    if (!scope.window()) {
        return nullptr;
    }
    // The chain is a round through the window: it ends where it began, or where it came back to
    // its first stop.
    QQuickItem* first = nullptr;
    QQuickItem* next = &scope;
    for (int step = 0; step < kChainLimit; ++step) {
        next = next->nextItemInFocusChain(true);
        if (!next || next == &scope || next == first) {
            return nullptr;
        }
        if (!first) {
            first = next;
        }
        if (within(next, &scope) && next->isVisible() && next->isEnabled()) {
            return next;
        }
    }
    return nullptr;
}
