#include "ImageComparison.h"

#include <QColor>

#include <algorithm>
#include <cstdlib>

ImageComparison ImageComparison::compare(const QImage& actualImage, const QImage& referenceImage,
                                         int channelTolerance) {
    ImageComparison result;
    if (actualImage.size() != referenceImage.size()) {
        result.reason = QStringLiteral("size %1x%2, reference %3x%4")
                            .arg(QString::number(actualImage.width()), QString::number(actualImage.height()),
                                 QString::number(referenceImage.width()), QString::number(referenceImage.height()));
        return result;
    }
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
            const int diff = std::max({std::abs(qRed(a[x]) - qRed(r[x])), std::abs(qGreen(a[x]) - qGreen(r[x])),
                                       std::abs(qBlue(a[x]) - qBlue(r[x])), std::abs(qAlpha(a[x]) - qAlpha(r[x]))});
            largest = std::max(largest, diff);
            if (diff > channelTolerance) {
                ++differing;
                d[x] = qRgb(255, 0, 0);
            } else {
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
