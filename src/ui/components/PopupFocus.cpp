/*
 * Finds a popup's frame from its content item, one event loop turn later, and hands it to
 * KeyboardFocus.
 */
#include "PopupFocus.h"

#include "KeyboardFocus.h"

#include <QPointer>
#include <QQuickItem>

PopupFocus::PopupFocus(QObject* parent)
    : QObject(parent) {}

void PopupFocus::controlsShown(QObject* popup) const {
    // After the bindings that show them.
    QMetaObject::invokeMethod(
        popup,
        [popup = QPointer(popup)] {
            // Without a contentItem the frame starts null, so both the walk up the parents and the
            // hand-over are skipped.
            auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
            QQuickItem* frame = content;
            while (frame && !frame->inherits("QQuickPopupItem")) {
                frame = frame->parentItem();
            }
            if (frame) {
                KeyboardFocus::controlsShown(*frame);
            }
        },
        Qt::QueuedConnection);
}
