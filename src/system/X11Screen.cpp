/*
 * Talks to the X server over the connection Qt already holds, and gives an empty or false answer
 * or does nothing when there is none. A question to the server is a request followed by a wait for
 * its reply, which xcb allocates and the caller must free; a null reply means the request failed.
 * Window classes are written by an event filter that stays installed, while news of tray managers
 * comes from a signal of Qt's platform object, looked up by name at run time.
 */
#include "X11Screen.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

namespace {
// The app's X connection; none without an X server.
xcb_connection_t* connection() {
    // qGuiApp is null before the application exists, and the X11 interface is null on another
    // platform; both end as no connection.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Asks the server for the number of a name. The 0 has an unknown name created, so XCB_ATOM_NONE
// comes back when the request fails, not when the name is new.
xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}
// Writes the window class into each top-level window's WM_CLASS as the window is made, before it
// is mapped (a window manager reads it then).
class WindowClassWriter : public QObject {
public:
    WindowClassWriter(xcb_connection_t* connection, const QByteArray& className)
        : QObject(qGuiApp)
        , connection_(connection)
        , className_(className) {
        qGuiApp->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        // By SurfaceCreated the native window exists, so winId() just reads its id; asked earlier,
        // it would itself create the window.
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto* window = qobject_cast<QWindow*>(object); window && window->isTopLevel()) {
                write(xcb_window_t(window->winId()));
            }
        }
        // False lets the event go on to its window; the filter only watches.
        return false;
    }

private:
    void write(xcb_window_t window) {
        // The length 256 counts 32-bit units, so up to 1024 bytes are read.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            nullptr);
        // The instance as Qt wrote it: up to its terminating NUL.
        QByteArray value;
        if (reply && reply->format == 8) {
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        }
        free(reply);
        // Without a NUL or a value, indexOf gives -1 and the instance becomes empty. For example,
        // "orbel", NUL, "Orbel", NUL is cut to "orbel"; the class "Name" then makes it "orbel",
        // NUL, "Name", NUL.
        value.truncate(qMax(0, int(value.indexOf('\0'))));
        value += '\0' + className_ + '\0';
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            quint32(value.size()), value.constData());
        // xcb buffers requests; without the flush the change could wait in this process.
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    QByteArray className_;
};
} // namespace

bool X11Screen::available() {
    return connection() != nullptr;
}

QList<quint32> X11Screen::trayColours() {
    xcb_connection_t* x11 = connection();
    if (!x11) {
        return {};
    }
    const xcb_atom_t selection = atom(x11, QByteArrayLiteral("_NET_SYSTEM_TRAY_S0"));
    const xcb_atom_t colours = atom(x11, QByteArrayLiteral("_NET_SYSTEM_TRAY_COLORS"));
    if (selection == XCB_ATOM_NONE || colours == XCB_ATOM_NONE) {
        return {};
    }
    // The tray manager is whichever window owns the selection, and its colours are a property of
    // that window. No owner means no tray.
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(x11, xcb_get_selection_owner(x11, selection), nullptr);
    const xcb_window_t manager = owner ? owner->owner : xcb_window_t(XCB_NONE);
    free(owner);
    if (manager == XCB_NONE) {
        return {};
    }
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x11, xcb_get_property(x11, 0, manager, colours, XCB_ATOM_CARDINAL, 0, 12), nullptr);
    QList<quint32> values;
    // An absent property has format 0 and leaves the list empty. The length is in bytes, so twelve
    // 32-bit values arrive as 48.
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int index = 0; index < count; ++index) {
            values.append(data[index]);
        }
    }
    free(reply);
    return values;
}

bool X11Screen::pointerHeldElsewhere() {
    xcb_connection_t* x11 = connection();
    if (!x11) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11)).data;
    if (!screen) {
        return false;
    }
    // No events asked for: while this process holds the pointer (one round trip), nothing comes.
    xcb_grab_pointer_reply_t* reply =
        xcb_grab_pointer_reply(x11,
                               xcb_grab_pointer(x11, 0, screen->root, 0, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr);
    // The status is copied out before the reply is freed. A missing reply reads as success, so it
    // counts as not held, but nothing is released for it.
    const bool answered = reply != nullptr;
    const uint8_t status = answered ? reply->status : uint8_t(XCB_GRAB_STATUS_SUCCESS);
    free(reply);
    if (answered && status == XCB_GRAB_STATUS_SUCCESS) {
        // Only a grab that was granted is given back, and the flush sends the release at once, so
        // other programs do not stay without the pointer.
        xcb_ungrab_pointer(x11, XCB_CURRENT_TIME);
        xcb_flush(x11);
    }
    // Frozen means that another client's grab has frozen the pointer, so it counts as held too.
    return status == XCB_GRAB_STATUS_ALREADY_GRABBED || status == XCB_GRAB_STATUS_FROZEN;
}

void X11Screen::watchTrayManagers(QObject* receiver, const char* slot) {
    // The platform object is a QObject (its first and only base); only the X platform has the signal.
    auto* platform = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
    if (!platform) {
        return;
    }
    // A platform object without this signal gives -1, and nothing is connected.
    const int index = platform->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)");
    if (index < 0) {
        return;
    }
    const QMetaMethod changed = platform->metaObject()->method(index);
    // The slot is looked up by its bare signature, so text made with SLOT(), which puts a digit in
    // front, would not be found. The signal's screen argument is dropped, as a slot may take fewer
    // arguments than its signal.
    const QMetaMethod called = receiver->metaObject()->method(receiver->metaObject()->indexOfSlot(slot));
    QObject::connect(platform, changed, receiver, called, Qt::QueuedConnection);
}

void X11Screen::setWindowClass(const QString& className) {
    if (xcb_connection_t* x11 = connection()) {
        new WindowClassWriter(x11, className.toUtf8()); // owned by the application
    }
}
