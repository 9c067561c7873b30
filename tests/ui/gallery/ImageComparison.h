#pragma once

#include <QImage>
#include <QString>

// Compares a screenshot with its reviewed reference. A pixel may differ by the tight tolerance in
// each channel; by more (up to the loose one) only where anti-aliasing may have moved: its value
// still lies within the colours of the reference's pixels around it, and the reference's value
// within the new picture's pixels around it (an edge shifted by a fraction of a pixel). A text or a
// surface drawn in another colour leaves its old colour nowhere around and fails. The pictures match when no
// pixel differs and sizes agree.
struct ImageComparison {
    struct Tolerance {
        int tight = 4;  // any pixel (a colour moved by 5 levels fails)
        int loose = 24; // along an edge, within the range of the reference's neighbours
    };

    bool matches = false;
    QString reason;     // why they do not match, for the log
    QImage differences; // the reference dimmed, differing pixels in red (empty when sizes differ)

    static ImageComparison compare(const QImage& actual, const QImage& reference, Tolerance tolerance);
};
