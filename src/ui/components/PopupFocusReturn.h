#pragma once

#include <QList>
#include <QPointer>

class QQuickItem;

// Gives the keyboard focus back to the control that had it before a popup (a sheet, an alert, a
// popover) took it. Qt leaves the focus of a closed popup on the window's content, or on the frame
// of the popup below it, where nothing shows it and the next Tab starts over; here, that control
// takes it again (with the reason it had it for, so a ring shows as it did), once it is still
// shown and enabled. Told of every item that takes the focus (KeyboardFocus).
class PopupFocusReturn {
public:
    void focusIn(QQuickItem& item, Qt::FocusReason reason);

private:
    struct Holder {
        QPointer<QQuickItem> item;
        Qt::FocusReason reason;
    };

    // The items that had the focus, newest last; a few, of every window.
    QList<Holder> holders_;
};
