#include "PointerGrabWait.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace {
// The app's X connection; none without an X server.
xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
} // namespace

PointerGrabWait::PointerGrabWait(std::chrono::milliseconds interval, int checks, QObject* parent)
    : QObject(parent)
    , checks_(checks) {
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &PointerGrabWait::check);
}

void PointerGrabWait::start() {
    if (!x11Connection()) {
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
    if (--left_ <= 0 || !pointerHeldElsewhere()) {
        finish();
    }
}

bool PointerGrabWait::pointerHeldElsewhere() {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) {
        return false;
    }
    // No events asked for: while this process holds the pointer (one round trip), nothing comes.
    xcb_grab_pointer_reply_t* reply =
        xcb_grab_pointer_reply(connection,
                               xcb_grab_pointer(connection, 0, screen->root, 0, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr);
    const bool answered = reply != nullptr;
    const uint8_t status = answered ? reply->status : uint8_t(XCB_GRAB_STATUS_SUCCESS);
    free(reply);
    if (answered && status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
    return status == XCB_GRAB_STATUS_ALREADY_GRABBED || status == XCB_GRAB_STATUS_FROZEN;
}
