#pragma once

#include <QSize>

class QQuickItem;
class QQuickWindow;

// A window's QML content laid out at no less than its least size: where the window is smaller
// (a work area smaller than the window's size), the content keeps that size and scrolls in the
// window, with a scroll bar on each side that does not fit; where the window is as large or
// larger, the content fills it and nothing scrolls or is drawn besides it.
namespace ScrolledContent {
// Puts `content` into `window` through a scrolling view (a Flickable of the window, filling it),
// sized to the window and to no less than `least`. False (the content left out) where the view
// could not be made.
bool place(QQuickWindow& window, QQuickItem& content, const QSize& least);
// The view that holds `content`, or none; for tests.
QQuickItem* view(const QQuickItem& content);
} // namespace ScrolledContent
