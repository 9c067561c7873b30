#pragma once

#include "Contrast.h"

#include <QImage>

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
