#pragma once

#include "Contrast.h"

#include <QImage>
#include <QList>
#include <QPainter>

#include <algorithm>

// How well a one-colour symbol drawn in the image reads on the background: the contrast of its
// strongest pixel (the symbol's own colour, where it is solid), laid over the background.
inline double symbolContrast(const QImage& drawn, const QColor& background) {
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    double strongest = 1.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 0) {
                strongest =
                    std::max(strongest, Contrast::ratio(Contrast::over(pixel, background), background));
            }
        }
    }
    return strongest;
}

// How a symbol drawn in an area of a picture reads on the background: its strongest pixel, and its
// body, the median of its inked pixels (those 1.5:1 or more from the background; a symbol drawn just
// at 3:1 reads less than that where its edges blend into the background). None inked: 1:1.
struct InkFigures {
    double strongest = 1.0;
    double median = 1.0;
};
inline InkFigures inkFigures(const QImage& area, const QColor& background) {
    const QImage image = area.convertToFormat(QImage::Format_RGB32);
    QList<double> inked;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double ratio = Contrast::ratio(image.pixelColor(x, y), background);
            if (ratio >= 1.5) {
                inked << ratio;
            }
        }
    }
    if (inked.isEmpty()) {
        return {};
    }
    std::sort(inked.begin(), inked.end());
    return {inked.last(), inked[inked.size() / 2]};
}

// The body of a one-colour symbol drawn in the image (with its transparency) on the background.
inline double symbolBody(const QImage& drawn, const QColor& background) {
    QImage laid(drawn.size(), QImage::Format_RGB32);
    laid.fill(background);
    QPainter painter(&laid);
    painter.drawImage(0, 0, drawn);
    painter.end();
    return inkFigures(laid, background).median;
}
