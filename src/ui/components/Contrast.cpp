#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace Contrast {
namespace {
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor mix(const QColor& from, const QColor& to, double amount) {
    const auto channel = [&](double a, double b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(float(channel(from.redF(), to.redF())),
                            float(channel(from.greenF(), to.greenF())),
                            float(channel(from.blueF(), to.blueF())), from.alphaF());
}
} // namespace

double luminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ratio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor& top, const QColor& bottom) {
    const double alpha = top.toRgb().alphaF();
    QColor opaqueTop = top.toRgb();
    opaqueTop.setAlphaF(1);
    QColor result = mix(bottom.toRgb(), opaqueTop, alpha);
    result.setAlphaF(1);
    return result;
}

QColor ensured(const QColor& foreground, const QColor& background, double minimum) {
    const QColor seen = over(foreground, background);
    if (ratio(seen, background) >= minimum) {
        return foreground;
    }
    // The colour as seen, moved towards whichever end gives the background more contrast: the
    // smallest step that reaches the ratio (a bisection over the mix), so it keeps what it can of
    // its hue. Aimed a little past the ratio, so that 8-bit channels do not fall short of it.
    const QColor end =
        ratio(Qt::black, background) >= ratio(Qt::white, background) ? QColor(Qt::black) : QColor(Qt::white);
    const double target = minimum + 0.02;
    double low = 0;
    double high = 1;
    for (int step = 0; step < 20; ++step) {
        const double middle = (low + high) / 2;
        (ratio(mix(seen, end, middle), background) >= target ? high : low) = middle;
    }
    // In 8-bit channels, as it will be drawn.
    QColor result = QColor::fromRgb(mix(seen, end, high).rgb());
    for (double more = high; ratio(result, background) < minimum && more < 1;
         more = std::min(1.0, more + 0.01)) {
        result = QColor::fromRgb(mix(seen, end, more).rgb());
    }
    return result;
}

} // namespace Contrast
