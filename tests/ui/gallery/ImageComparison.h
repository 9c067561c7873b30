#pragma once

#include <QImage>
#include <QString>

// Compares a screenshot with its reviewed reference. A pixel differs when one of its channels
// differs by more than the tolerance; the pictures match when no pixel differs and sizes agree.
struct ImageComparison {
    bool matches = false;
    QString reason;      // why they do not match, for the log
    QImage differences;  // the reference dimmed, differing pixels in red (empty when sizes differ)

    static ImageComparison compare(const QImage& actual, const QImage& reference, int channelTolerance);
};
