#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

// Where the menu's own window opens, by its frame (the window manager's title bar and borders)
// and inside the work area of its screen (the screen less its panels). At the pointer, as a menu
// opens: its top left at the pointer where it fits, moved left as far as the work area's right
// edge needs, and above the pointer (growing upward from it) where it does not fit below; where
// the window manager placed it, moved in by as little as it takes; never taller than the work area
// (the window scrolls).
//
// The frame is known only once the shown window is framed: until then the frame that the window
// last had is assumed (none the first time), and the window is placed again by its own frame as
// soon as that is known.
class WindowPlacement : public QObject {
    Q_OBJECT

public:
    // Places `window`, whose child it becomes.
    explicit WindowPlacement(QWidget& window);

    // Before the window shows: at the pointer.
    void atPointer(const QPoint& pointer);
    // Before the window shows: where the window manager puts it, kept inside the work area.
    void wherePlaced();

    // The window's geometry (inside its frame) for a window of `size` with `frame`, at `pointer`.
    static QRect atPointer(const QPoint& pointer, const QSize& size, const QMargins& frame,
                           const QRect& workArea);
    // The top left at which `outer` (a window with its frame, or a menu) lies inside the work area,
    // moved by as little as it takes.
    static QPoint keptInside(const QRect& outer, const QRect& workArea);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's frame as far as known: its margins around the window.
    QMargins frame() const;
    QRect workArea(const QPoint& at) const;
    // Puts the window's frame at `geometry` grown by `frame`.
    void apply(const QRect& geometry, const QMargins& frame);
    void placeByItsFrame();

    QWidget& window_;
    std::optional<QPoint> pointer_; // where it opens; none: where the window manager puts it
    QMargins lastFrame_;            // the frame the window had when last placed
    bool frameUnknown_ = false;     // placed by an assumed frame, its own not seen yet
};
