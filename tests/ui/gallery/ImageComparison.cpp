/*
 * Decides whether two pictures agree, pixel by pixel and channel by channel, and paints a map of
 * the differences. Sizes are checked first, since the loops index both images with the reference's
 * dimensions. A moderate deviation is then looked up in the 3x3 surroundings of both pictures,
 * which separates a shifted edge from a changed colour.
 */
#include "ImageComparison.h"

#include <QColor>

#include <algorithm>
#include <cstdlib>

namespace {
// Whether channel value v lies within the reference's 3x3 neighbourhood of (x, y), widened by slack.
bool withinNeighbours(const QImage& reference, int x, int y, int channel, int v, int slack) {
    // The range starts inverted; the pixel itself is always visited, so it closes on real values.
    // The loop bounds clip at the border: a corner pixel looks at 2x2 pixels.
    int low = 255;
    int high = 0;
    for (int ny = std::max(0, y - 1); ny <= std::min(reference.height() - 1, y + 1); ++ny) {
        const auto* line = reinterpret_cast<const QRgb*>(reference.constScanLine(ny));
        for (int nx = std::max(0, x - 1); nx <= std::min(reference.width() - 1, x + 1); ++nx) {
            const int c = (line[nx] >> (channel * 8)) & 0xff;
            low = std::min(low, c);
            high = std::max(high, c);
        }
    }
    return v >= low - slack && v <= high + slack;
}
} // namespace

ImageComparison ImageComparison::compare(const QImage& actualImage, const QImage& referenceImage,
                                         Tolerance tolerance) {
    ImageComparison result;
    if (actualImage.size() != referenceImage.size()) {
        result.reason =
            QStringLiteral("size %1x%2, reference %3x%4")
                .arg(QString::number(actualImage.width()), QString::number(actualImage.height()),
                     QString::number(referenceImage.width()), QString::number(referenceImage.height()));
        return result;
    }
    // The QRgb casts below need 32-bit 0xAARRGGBB pixels, so channel 0 is blue and channel 3
    // alpha.
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QImage reference = referenceImage.convertToFormat(QImage::Format_ARGB32);
    result.differences = QImage(reference.size(), QImage::Format_ARGB32);
    qsizetype differing = 0;
    int largest = 0;
    for (int y = 0; y < reference.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(result.differences.scanLine(y));
        for (int x = 0; x < reference.width(); ++x) {
            bool differs = false;
            for (int channel = 0; channel < 4; ++channel) {
                const int va = (a[x] >> (channel * 8)) & 0xff;
                const int vr = (r[x] >> (channel * 8)) & 0xff;
                const int diff = std::abs(va - vr);
                // Taken over every pixel, tolerated ones included, so the reported figure may be
                // larger than that of the pixels counted.
                largest = std::max(largest, diff);
                // Both ways: a lighter or darker ink leaves its old value nowhere around it.
                if (diff > tolerance.tight &&
                    (diff > tolerance.loose ||
                     !withinNeighbours(reference, x, y, channel, va, tolerance.tight) ||
                     !withinNeighbours(actual, x, y, channel, vr, tolerance.tight))) {
                    differs = true;
                }
            }
            if (differs) {
                ++differing;
                d[x] = qRgb(255, 0, 0);
            } else {
                // Maps brightness 0 to 255 onto 170 to 255 (255 / 3 + 170 = 255), so the red marks
                // stand out on a pale picture.
                const int grey = qGray(r[x]) / 3 + 170;
                d[x] = qRgb(grey, grey, grey);
            }
        }
    }
    result.matches = differing == 0;
    if (!result.matches) {
        result.reason = QStringLiteral("%1 pixels differ (largest channel difference %2)")
                            .arg(QString::number(differing), QString::number(largest));
    }
    return result;
}
