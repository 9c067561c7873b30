#pragma once

#include <QColor>
#include <QString>

// One contrast the audits judge: what is drawn (its foreground as drawn) against what it is drawn on.
struct ContrastMeasure {
    QString item; // the item or widget: where it is declared, its type, and its text or symbol
    QString kind; // "text", "disabled text", "large text", "placeholder", "symbol", "edge", "shape",
                  // "selected tab"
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
