#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <optional>

class QScreen;
class QWidget;
class QWindow;

// Where a window opens, by its frame (the window manager's title bar and borders) and inside the
// work area of its screen (the screen less its panels); never larger than the work area: a window
// whose size does not fit takes the work area (its minimum size lowered, a fixed size with it) and
// its content scrolls. Three ways: at the pointer, as a menu opens (the menu's own window): its top
// left at the pointer where it fits, moved left as far as the work area's right edge needs, and
// above the pointer (growing upward from it) where it does not fit below; centred in the work area
// (the app's other windows); or where the window manager placed it, moved in by as little as it
// takes.
//
// The frame is known only once the shown window is framed: until then the frame that the window
// last had is assumed (else the one the app's last framed window had, none the first time), and
// the window is placed again by its own frame as soon as that is known.
class WindowPlacement : public QObject {
    Q_OBJECT

public:
    // Places `window`, whose child it becomes.
    explicit WindowPlacement(QWidget& window);
    explicit WindowPlacement(QWindow& window);

    // Before the window shows: at the pointer, at its size hint (a widget's).
    void atPointer(const QPoint& pointer);
    // Before the window shows: where the window manager puts it, at `size` (within the work area
    // by the frame last known, however large: a widget's own adjustSize() stops at two thirds of
    // the screen), kept inside the work area.
    void wherePlaced(const QSize& size);
    // Centred in the work area at `size`, or at the work area's size where that is smaller: before
    // the window shows, or at once when it is shown.
    void centred(const QSize& size);
    // The shown window's content wants `size`: resized to it (within the work area) and kept
    // inside the work area, moved by as little as it takes.
    void resize(const QSize& size);

    // The window's geometry (inside its frame) for a window of `size` with `frame`, at `pointer`.
    static QRect atPointer(const QPoint& pointer, const QSize& size, const QMargins& frame,
                           const QRect& workArea);
    // The window's geometry (inside its frame) for a window of `size` with `frame`, centred.
    static QRect centred(const QSize& size, const QMargins& frame, const QRect& workArea);
    // The top left at which `outer` (a window with its frame, or a menu) lies inside the work area,
    // moved by as little as it takes.
    static QPoint keptInside(const QRect& outer, const QRect& workArea);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Way { atPointer, centred, wherePlaced };

    // The window's frame as far as known: its margins around the window.
    QMargins frame() const;
    QRect frameGeometry() const;
    QRect geometry() const;
    bool isVisible() const;
    QScreen* screen() const;
    QRect workArea(const QPoint& at) const;
    // Where the window goes by `frame`, the way it is placed.
    QRect wanted(const QMargins& frame) const;
    // The window at `size`, its limits lowered (or a fixed size moved) to it where they keep it
    // from it; where it is, is left to the window manager.
    void resizeTo(const QSize& size);
    // Puts the window's frame at `geometry` grown by `frame`.
    void apply(const QRect& geometry, const QMargins& frame);
    // Before it shows, by the frame last known; once shown, by its own.
    void place();
    void placeByItsFrame();

    QWidget* widget_ = nullptr;
    QWindow* window_ = nullptr;
    Way way_ = Way::wherePlaced;
    QPoint pointer_;            // where it opens at the pointer
    std::optional<QSize> size_; // the size it is given (centred, resized); else its own
    QMargins lastFrame_;        // the frame the window had when last placed
    bool frameUnknown_ = false; // placed by an assumed frame, its own not seen yet
};
