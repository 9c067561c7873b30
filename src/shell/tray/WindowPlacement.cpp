/*
 * Places a window in up to two passes. atPointer() places it at once by the frame it reports then,
 * while wherePlaced() leaves the first position to the window manager; both set frameUnknown_. The
 * event filter then waits for a visible window with a non-empty frame and queues
 * placeByItsFrame(), which corrects the geometry where needed. The flag is used up by that, so one
 * of the two has to be called for every opening.
 */
#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

WindowPlacement::WindowPlacement(QWidget& window)
    : QObject(&window)
    , window_(window) {
    window_.installEventFilter(this);
}

void WindowPlacement::atPointer(const QPoint& pointer) {
    pointer_ = pointer;
    lastFrame_ = frame();
    apply(atPointer(pointer, window_.sizeHint(), lastFrame_, workArea(pointer)), lastFrame_);
    frameUnknown_ = true;
}

void WindowPlacement::wherePlaced() {
    pointer_.reset();
    frameUnknown_ = true;
}

QRect WindowPlacement::atPointer(const QPoint& pointer, const QSize& size, const QMargins& frame,
                                 const QRect& workArea) {
    const QSize outer = size.grownBy(frame).boundedTo(workArea.size());
    // QRect's bottom() is the last row inside, hence the + 1. In a work area of rows 0 to 1079, a
    // pointer at 900 and an outer height of 300 reach 1200, past 1080, so the top goes to 600.
    const bool fitsBelow = pointer.y() + outer.height() <= workArea.bottom() + 1;
    const QPoint wanted(pointer.x(), fitsBelow ? pointer.y() : pointer.y() - outer.height());
    return QRect(keptInside(QRect(wanted, outer), workArea), outer).marginsRemoved(frame);
}

QPoint WindowPlacement::keptInside(const QRect& outer, const QRect& workArea) {
    // The outer max makes the left and top edges win when the rectangle is larger than the work
    // area, so its start stays in view.
    const int x = std::max(workArea.left(), std::min(outer.left(), workArea.right() + 1 - outer.width()));
    const int y = std::max(workArea.top(), std::min(outer.top(), workArea.bottom() + 1 - outer.height()));
    return {x, y};
}

QMargins WindowPlacement::frame() const {
    const QRect outer = window_.frameGeometry();
    const QRect inner = window_.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QRect WindowPlacement::workArea(const QPoint& at) const {
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) {
        screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect(at, window_.sizeHint());
}

void WindowPlacement::apply(const QRect& geometry, const QMargins& frame) {
    window_.resize(geometry.size());
    // A window's position is its frame's.
    window_.move(geometry.topLeft() - QPoint(frame.left(), frame.top()));
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // An empty frame counts as not framed yet, so the wait goes on; a window without any frame
    // keeps the flag set.
    if (watched == &window_ && frameUnknown_ && window_.isVisible() &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) && !frame().isNull()) {
        // Cleared before the placing is queued, so the move and resize events it causes do not
        // queue another.
        frameUnknown_ = false;
        // Not inside the window's own event.
        QTimer::singleShot(0, this, &WindowPlacement::placeByItsFrame);
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::placeByItsFrame() {
    const QMargins frame = this->frame();
    if (pointer_ && frame == lastFrame_) {
        return; // placed by this very frame
    }
    lastFrame_ = frame;
    QRect wanted;
    if (pointer_) {
        wanted = atPointer(*pointer_, window_.sizeHint(), frame, workArea(*pointer_));
    } else {
        const QRect outer = window_.frameGeometry();
        const QRect area = workArea(outer.center());
        // Shrunk to the work area first, since keptInside() only moves.
        const QSize size = outer.size().boundedTo(area.size());
        wanted = QRect(keptInside(QRect(outer.topLeft(), size), area), size).marginsRemoved(frame);
    }
    if (wanted != window_.geometry()) {
        apply(wanted, frame);
    }
}
