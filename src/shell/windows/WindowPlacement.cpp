/*
 * Keeps one window, a QWidget or a QWindow, inside the work area together with its frame. The
 * frame may not be known before the window is up, so a placement takes two passes: the first
 * assumes the window's own margins or, while those are null, the last ones seen in the app; the
 * event filter then waits for real margins and queues a second pass that corrects the result. The
 * request (way, size, pointer) is kept between the passes, and the margins come off once the outer
 * rectangle fits.
 */
#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {
// The frame the app's last framed window had: what a window not yet framed is assumed to get.
QMargins lastSeenFrame;

// A window at `size` takes no more than its limits allow: a minimum above it is lowered, and a
// fixed length (its minimum and maximum alike) becomes the size's, still fixed (a window manager
// frames a window that can be resized otherwise: openbox with a grip along its bottom).
template <typename Window> void limitTo(Window& window, const QSize& size) {
    QSize minimum = window.minimumSize();
    QSize maximum = window.maximumSize();
    if (minimum.width() == maximum.width()) {
        minimum.setWidth(size.width());
        maximum.setWidth(size.width());
    }
    if (minimum.height() == maximum.height()) {
        minimum.setHeight(size.height());
        maximum.setHeight(size.height());
    }
    // A fixed 500x700 window placed at 500x600 gets both limits at 500x600; a resizable one with
    // minimum 450x600 placed at 400x500 only has its minimum lowered to 400x500. Nothing here
    // raises a lowered minimum again.
    minimum = minimum.boundedTo(size);
    if (minimum != window.minimumSize() || maximum != window.maximumSize()) {
        window.setMinimumSize(minimum.boundedTo(maximum));
        window.setMaximumSize(maximum);
    }
}
} // namespace

WindowPlacement::WindowPlacement(QWidget& window)
    : QObject(&window)
    , widget_(&window) {
    widget_->installEventFilter(this);
}

WindowPlacement::WindowPlacement(QWindow& window)
    : QObject(&window)
    , window_(&window) {
    window_->installEventFilter(this);
}

void WindowPlacement::atPointer(const QPoint& pointer) {
    way_ = Way::atPointer;
    pointer_ = pointer;
    // A size left from an earlier request would otherwise win over the size hint in wanted().
    size_.reset();
    place();
}

// Sets only the size and leaves the position alone until the second pass. With margins of 30 on
// top and 1 elsewhere, 1000x675 is 1002x706 outside; a work area 680 high cuts that to 1002x680,
// so the content gets 1000x649.
void WindowPlacement::wherePlaced(const QSize& size) {
    way_ = Way::wherePlaced;
    size_ = size;
    const QMargins own = frame();
    lastFrame_ = own.isNull() ? lastSeenFrame : own;
    const QRect area = screen() ? screen()->availableGeometry() : QRect(QPoint(), size.grownBy(lastFrame_));
    resizeTo(size.grownBy(lastFrame_).boundedTo(area.size()).shrunkBy(lastFrame_));
    frameUnknown_ = true;
}

void WindowPlacement::centred(const QSize& size) {
    way_ = Way::centred;
    size_ = size;
    place();
}

// Keeps the top left corner where it is, unless the new size would leave the work area. For a
// hidden window the size is only remembered, for a second pass still to come.
void WindowPlacement::resize(const QSize& size) {
    way_ = Way::wherePlaced;
    size_ = size;
    if (isVisible()) {
        lastFrame_ = frame();
        const QRect geometry = wanted(lastFrame_);
        if (geometry != this->geometry()) {
            apply(geometry, lastFrame_);
        }
    }
}

QRect WindowPlacement::atPointer(const QPoint& pointer, const QSize& size, const QMargins& frame,
                                 const QRect& workArea) {
    const QSize outer = size.grownBy(frame).boundedTo(workArea.size());
    // QRect's bottom() is the last row inside, hence the + 1. In a work area of rows 0 to 1039, a
    // window 300 high opened at y 900 would end at 1200, so it opens upwards from 600.
    const bool fitsBelow = pointer.y() + outer.height() <= workArea.bottom() + 1;
    const QPoint wanted(pointer.x(), fitsBelow ? pointer.y() : pointer.y() - outer.height());
    return QRect(keptInside(QRect(wanted, outer), workArea), outer).marginsRemoved(frame);
}

QRect WindowPlacement::centred(const QSize& size, const QMargins& frame, const QRect& workArea) {
    QRect outer(QPoint(), size.grownBy(frame).boundedTo(workArea.size()));
    outer.moveCenter(workArea.center());
    return QRect(keptInside(outer, workArea), outer.size()).marginsRemoved(frame);
}

// The left and top edges win when the rectangle is larger than the area, so callers bound its size
// first. With columns 0 to 1919, a width of 400 at x 1800 moves to 1520.
QPoint WindowPlacement::keptInside(const QRect& outer, const QRect& workArea) {
    const int x = std::max(workArea.left(), std::min(outer.left(), workArea.right() + 1 - outer.width()));
    const int y = std::max(workArea.top(), std::min(outer.top(), workArea.bottom() + 1 - outer.height()));
    return {x, y};
}

QRect WindowPlacement::frameGeometry() const {
    return widget_ ? widget_->frameGeometry() : window_->frameGeometry();
}

QRect WindowPlacement::geometry() const {
    return widget_ ? widget_->geometry() : window_->geometry();
}

bool WindowPlacement::isVisible() const {
    return widget_ ? widget_->isVisible() : window_->isVisible();
}

QScreen* WindowPlacement::screen() const {
    QScreen* screen = widget_ ? widget_->screen() : window_->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// All zero while the window has no frame, which callers read as not known yet.
QMargins WindowPlacement::frame() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QRect WindowPlacement::workArea(const QPoint& at) const {
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) {
        screen = this->screen();
    }
    return screen ? screen->availableGeometry() : QRect(at, geometry().size());
}

QRect WindowPlacement::wanted(const QMargins& frame) const {
    switch (way_) {
    case Way::atPointer:
        return atPointer(pointer_, size_.value_or(widget_ ? widget_->sizeHint() : geometry().size()), frame,
                         workArea(pointer_));
    case Way::centred:
        return centred(size_.value_or(geometry().size()), frame,
                       screen() ? screen()->availableGeometry() : QRect(QPoint(), geometry().size()));
    case Way::wherePlaced:
        break;
    }
    const QRect outer = frameGeometry();
    // The frame's centre decides which screen counts for a window lying across two.
    const QRect area = workArea(outer.center());
    const QSize size = (size_ ? size_->grownBy(frame) : outer.size()).boundedTo(area.size());
    return QRect(keptInside(QRect(outer.topLeft(), size), area), size).marginsRemoved(frame);
}

void WindowPlacement::resizeTo(const QSize& size) {
    if (widget_) {
        limitTo(*widget_, size);
        widget_->resize(size);
    } else {
        limitTo(*window_, size);
        window_->resize(size);
    }
}

void WindowPlacement::apply(const QRect& geometry, const QMargins& frame) {
    if (widget_) {
        resizeTo(geometry.size());
        // A widget's position is its frame's.
        widget_->move(geometry.topLeft() - QPoint(frame.left(), frame.top()));
    } else {
        // Unlike a widget's move(), setGeometry() takes the position without the frame, so no
        // margins are subtracted. The limits change first, or the old ones could hold back the new
        // size.
        limitTo(*window_, geometry.size());
        window_->setGeometry(geometry);
    }
}

void WindowPlacement::place() {
    const QMargins own = frame();
    lastFrame_ = own.isNull() ? lastSeenFrame : own;
    apply(wanted(lastFrame_), lastFrame_);
    // Armed even when the margins were known, as they may differ once the window is shown.
    frameUnknown_ = true;
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (frameUnknown_ && isVisible() &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) && !frame().isNull()) {
        // Cleared before the pass is queued, so a burst of events queues only one.
        frameUnknown_ = false;
        // Not inside the window's own event.
        QTimer::singleShot(0, this, &WindowPlacement::placeByItsFrame);
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::placeByItsFrame() {
    const QMargins frame = this->frame();
    lastSeenFrame = frame;
    // A window left where it was placed is still checked: its first pass never looked at the
    // position.
    if (way_ != Way::wherePlaced && frame == lastFrame_) {
        return; // placed by this very frame
    }
    lastFrame_ = frame;
    const QRect geometry = wanted(frame);
    if (geometry != this->geometry()) {
        apply(geometry, frame);
    }
}
