/*
 * Watches the whole application through an event filter, learns of windows from the events they
 * receive, and keeps a frame count for each until it is destroyed. report() turns these counts and
 * the heap size into tab-separated lines.
 */
#include "FrameCounter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QWidget>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace {
// The bytes in live blocks of every heap arena and of blocks mapped on their own; 0 without glibc.
quint64 heapInUseKb() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return (info.uordblks + info.hblkhd) / 1024;
#else
    return 0;
#endif
}
} // namespace

FrameCounter::FrameCounter(QObject* parent)
    : QObject(parent) {
    // The application object must already exist when a counter is created.
    QCoreApplication::instance()->installEventFilter(this);
}

QByteArray FrameCounter::report() const {
    QByteArray lines;
    for (const Window& known : windows_) {
        if (!known.window) {
            continue;
        }
        const auto* quick = qobject_cast<const QQuickWindow*>(known.window);
        const auto* widget = qobject_cast<const QWidget*>(known.window);
        // watch() is called only for Quick windows and widgets, so what is not the one is the
        // other.
        const bool shown = quick ? quick->isVisible() : widget->isVisible();
        QString title = quick ? quick->title() : widget->windowTitle();
        // Tabs and newlines separate fields and lines in the report, so a title must not contain
        // them.
        title.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
        lines += QByteArray::number(quintptr(known.window.data()), 16) + '\t' +
                 QByteArray::number(known.frames) + '\t' + (shown ? '1' : '0') + '\t' + title.toUtf8() + '\n';
    }
    lines += "heap\t" + QByteArray::number(heapInUseKb()) + '\n';
    return lines;
}

bool FrameCounter::eventFilter(QObject* object, QEvent* event) {
    if (qobject_cast<QQuickWindow*>(object)) {
        watch(object);
    } else if (event->type() == QEvent::UpdateRequest && object->isWidgetType() &&
               static_cast<QWidget*>(object)->isWindow()) {
        watch(object);
        // watch() has to come first: operator[] alone would create an entry without a window,
        // which report() skips.
        ++windows_[object].frames;
    }
    return false;
}

void FrameCounter::watch(QObject* window) {
    // Events keep arriving for a known window; connecting again would count each of its frames
    // twice.
    if (windows_.contains(window)) {
        return;
    }
    windows_.insert(window, Window{window, 0});
    // Without this, a new window at the same address would inherit the old count.
    connect(window, &QObject::destroyed, this, [this, window] { windows_.remove(window); });
    if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
        // Emitted on the render thread: counted on this one.
        connect(
            quick, &QQuickWindow::frameSwapped, this, [this, window] { ++windows_[window].frames; },
            Qt::QueuedConnection);
    }
}
