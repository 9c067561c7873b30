#pragma once

#include <QList>
#include <QPair>
#include <QPoint>

class QAbstractAnimation;
class QWidget;

// The shake of a join dialog after a failed join: three swings left and right by 3 % of the
// window's width, ending where it began. The window itself cannot be moved everywhere (Wayland
// lets no client place its window), so the dialog's content frame swings inside it.
class WindowShake {
public:
    // The positions of the swing, each at its step (0 to 1): start, seven points, back at start.
    static QList<QPair<qreal, QPoint>> keyframes(QPoint origin, int windowWidth);
    // Plays the shake on the content frame over durationMs; the animation deletes itself when done.
    // A shake still playing is stopped (the frame returns to its place) first.
    static QAbstractAnimation* shake(QWidget* content, int windowWidth, int durationMs);
};
