#pragma once

// A desktop for the tests of where windows open: openbox managing the test's X server (framing
// windows and keeping the work area), with a panel along the screen's bottom when asked (a dock
// window that reserves its strip, as a desktop's panel does), and a window's frame as the X server
// has it.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

class OpenboxDesktop {
public:
    OpenboxDesktop()
        : x_(xcb_connect(nullptr, nullptr))
        , root_(xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root) {}
    ~OpenboxDesktop() {
        showPanel(0);
        if (openbox_.state() != QProcess::NotRunning) {
            openbox_.terminate();
            openbox_.waitForFinished(5000);
        }
        xcb_disconnect(x_);
    }
    OpenboxDesktop(const OpenboxDesktop&) = delete;
    OpenboxDesktop& operator=(const OpenboxDesktop&) = delete;

    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty(); }

    // Starts openbox; true once it manages the screen (it announces what it supports).
    bool start() {
        openbox_.start(QStringLiteral("openbox"), {});
        return openbox_.waitForStarted() &&
               QTest::qWaitFor(
                   [this] { return !cardinals(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty(); },
                   20000);
    }

    // A panel `height` pixels high along the screen's bottom (none: 0), in place of the one shown.
    void showPanel(int height) {
        if (height == panelHeight_) {
            return;
        }
        panelHeight_ = height;
        if (panel_) {
            xcb_destroy_window(x_, panel_);
            panel_ = 0;
        }
        if (height > 0) {
            const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
            const int width = screen->width_in_pixels;
            panel_ = xcb_generate_id(x_);
            const int top = screen->height_in_pixels - height;
            const uint32_t grey = 0x606060;
            xcb_create_window(x_, XCB_COPY_FROM_PARENT, panel_, root_, 0, int16_t(top), uint16_t(width),
                              uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                              XCB_CW_BACK_PIXEL, &grey);
            // Its place is its own (the user's position and size), not one the window manager picks.
            const uint32_t hints[18] = {1 | 2 | 4 | 8, 0, uint32_t(top), uint32_t(width), uint32_t(height)};
            xcb_change_property(x_, XCB_PROP_MODE_REPLACE, panel_, XCB_ATOM_WM_NORMAL_HINTS,
                                XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
            const uint32_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
            xcb_change_property(x_, XCB_PROP_MODE_REPLACE, panel_, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                                32, 1, &dock);
            // left, right, top, bottom, then each side's extent: the bottom's along the whole width
            const uint32_t strut[12] = {0, 0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0, 0, uint32_t(width - 1)};
            xcb_change_property(x_, XCB_PROP_MODE_REPLACE, panel_, atom("_NET_WM_STRUT_PARTIAL"),
                                XCB_ATOM_CARDINAL, 32, 12, strut);
            xcb_map_window(x_, panel_);
        }
        xcb_flush(x_);
    }

    // Shows the panel (as showPanel) and waits until the window manager announces `area` as the
    // work area. Openbox can miss a panel shown while it still starts (its strip is then never
    // left out), so one not counted within a while is shown anew. False when `area` is not
    // announced within `timeoutMs`.
    bool showPanelLeaving(int height, const QRect& area, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            showPanel(height);
            if (QTest::qWaitFor([&] { return workArea() == area; }, 10000)) {
                return true;
            }
            if (waited.elapsed() >= timeoutMs) {
                return false;
            }
            showPanel(0);
        }
    }

    // The work area the window manager announces.
    QRect workArea() {
        const std::vector<uint32_t> area = cardinals(root_, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        return area.size() >= 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) : QRect();
    }

    // The frame around a managed window on the screen: the window manager's top window that holds
    // it; none while the window is not framed.
    QRect frameOf(WId window) {
        xcb_window_t parent = xcb_window_t(window);
        for (xcb_window_t child = parent; child != root_;) {
            parent = child;
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x_, xcb_query_tree(x_, child), nullptr);
            child = tree ? tree->parent : root_;
            free(tree);
        }
        if (parent == xcb_window_t(window)) {
            return {};
        }
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(x_, xcb_get_geometry(x_, parent), nullptr);
        xcb_translate_coordinates_reply_t* at =
            xcb_translate_coordinates_reply(x_, xcb_translate_coordinates(x_, parent, root_, 0, 0), nullptr);
        QRect frame;
        if (geometry && at) {
            // The frame's border is outside its geometry.
            frame = QRect(at->dst_x - geometry->border_width, at->dst_y - geometry->border_width,
                          geometry->width + 2 * geometry->border_width,
                          geometry->height + 2 * geometry->border_width);
        }
        free(geometry);
        free(at);
        return frame;
    }

private:
    uint32_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, uint16_t(strlen(name)), name), nullptr);
        const uint32_t value = reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    }
    std::vector<uint32_t> cardinals(xcb_window_t window, const char* name, xcb_atom_t type) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(x_, xcb_get_property(x_, 0, window, atom(name), type, 0, 64), nullptr);
        std::vector<uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        return values;
    }

    QProcess openbox_;
    xcb_connection_t* x_;
    xcb_window_t root_;
    xcb_window_t panel_ = 0;
    int panelHeight_ = 0;
};
