#include "PointerGrabWait.h"

#include "X11Screen.h"

PointerGrabWait::PointerGrabWait(std::chrono::milliseconds interval, int checks, QObject* parent)
    : QObject(parent)
    , checks_(checks) {
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &PointerGrabWait::check);
}

void PointerGrabWait::start() {
    if (!X11Screen::available()) {
        timer_.stop();
        emit done();
        return;
    }
    left_ = checks_;
    timer_.start();
}

void PointerGrabWait::finish() {
    if (waiting()) {
        timer_.stop();
        emit done();
    }
}

void PointerGrabWait::check() {
    if (--left_ <= 0 || !X11Screen::pointerHeldElsewhere()) {
        finish();
    }
}
