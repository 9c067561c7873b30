#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

class QQuickWindow;

// What a window draws, judged for contrast from one grabbed frame and its item tree: every visible
// text against the colour drawn behind it (4.5:1; 3:1 when disabled or large), every tinted symbol
// and spinner (3:1), the edge of every input control against what surrounds it (3:1), and the
// selected tab of a tab bar against an unselected one (3:1).
struct ContrastMeasure {
    QString item;  // the QML file that declares the item, its type, and its text or symbol
    QString kind;  // "text", "disabled text", "large text", "symbol", "edge", "selected tab"
    QColor foreground;
    QColor background;
    double ratio = 0;
    double minimum = 0;
    // Drawn in motion (a spinner turning and fading in): one frame of a window on a real clock
    // may catch it between two states; the gallery's fixed clock judges it.
    bool moving = false;

    bool passes() const;
    QString describe() const;
};

namespace ContrastAudit {

// frame: window.grabWindow() of the settled window.
QList<ContrastMeasure> measure(const QQuickWindow& window, const QImage& frame);

} // namespace ContrastAudit
