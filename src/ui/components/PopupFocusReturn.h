#pragma once

#include <QList>
#include <QPointer>

class QQuickItem;

// The keyboard's focus as popups (sheets, alerts, popovers) open and close, so that it is always on
// a control a screen reader can name. A popup that opens with the focus on its frame or on an
// item that is no control (a page, a loader; a row is its list's, which hands it the focus), or
// whose focused control goes (its page unloaded as it closes), gives it to its first control in
// the Tab order (or to the one of its own that had it last, under a popup over it that closed).
// Qt leaves the focus of a closed popup on the window's content, or on the frame of the popup
// below it, where nothing shows it and the next Tab starts over; here, the control that had it
// before takes it again, once it is still shown and enabled. Either way with the reason the
// control had it for (or, in a popup, the reason of the control that opened it), so a ring shows
// as it did, and the bare item is not told that it had the focus (a screen reader would say a
// nameless stop). Told of every item that takes the focus (KeyboardFocus).
class PopupFocusReturn {
public:
    // Whether the focus goes on from `item` (the event that tells it is then not delivered).
    bool focusIn(QQuickItem& item, Qt::FocusReason reason);

private:
    struct Holder {
        QPointer<QQuickItem> item;
        Qt::FocusReason reason;
    };

    const Holder* lastHolder(const QQuickItem& bare) const;
    void pass(QQuickItem& bare, QQuickItem& to, Qt::FocusReason reason);

    // The items that had the focus, newest last; a few, of every window.
    QList<Holder> holders_;
};
