#include "KeyboardFocus.h"

#include "FocusReveal.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
bool returnKey(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A focus the user moved with the keyboard, or that a window's code or a closing popup gave.
bool fromKeyboardOrCode(Qt::FocusReason reason) {
    return reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// Whether `object` is one of the web view's own items: their library is built without run-time type
// information, so the sanitizer's check of an object's dynamic type takes them for objects of no
// type, in this check too, which only reads the object's class name; none of them is a control
// of ours.
__attribute__((no_sanitize("vptr"))) bool ofTheWebEngine(const QObject* object) {
    return QLatin1StringView(object->metaObject()->className()).startsWith(QLatin1StringView("QtWebEngine"));
}
} // namespace

void KeyboardFocus::install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<KeyboardFocus*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    // Owned by the application (found above on a second call), gone with it.
    auto* filter = new KeyboardFocus;
    filter->setParent(app);
    app->installEventFilter(filter);
}

void KeyboardFocus::controlsShown(QQuickItem& frame) {
    QCoreApplication* app = QCoreApplication::instance();
    auto* filter = app ? app->findChild<KeyboardFocus*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    QQuickItem* focused = frame.window() ? frame.window()->activeFocusItem() : nullptr;
    if (filter && focused && (focused == &frame || frame.isAncestorOf(focused))) {
        filter->focusReturn_.focusIn(*focused, Qt::PopupFocusReason);
    }
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::FocusIn) ||
        ofTheWebEngine(watched)) {
        return false;
    }
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        watched->inherits("QQuickAbstractButton")) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (returnKey(*key)) {
            QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat(),
                            ushort(key->count()));
            QCoreApplication::sendEvent(watched, &space);
            // A button that took the Space took the Return; one that refused it (a release of a
            // button the press did not reach) gets the Return itself, and then its parents do.
            return space.isAccepted();
        }
    } else if (type == QEvent::FocusIn) {
        auto* item = qobject_cast<QQuickItem*>(watched);
        if (!item) {
            return false;
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (focusReturn_.focusIn(*item, reason)) {
            return true; // the focus goes on to a control: nothing is told of this stop
        }
        if (fromKeyboardOrCode(reason) && item->window() && item->window()->activeFocusItem() == item) {
            FocusReveal::scrollTo(*item);
        }
    }
    return QObject::eventFilter(watched, event);
}
