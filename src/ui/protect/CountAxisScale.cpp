#include "CountAxisScale.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int mostIntervals = 5;
}

CountAxisScale::CountAxisScale(QObject* parent)
    : QObject(parent) {}

CountAxisScale::Scale CountAxisScale::fit(double top, int intervals) {
    intervals = std::clamp(intervals, 1, mostIntervals);
    const double reach = std::max(top, double(intervals));
    int step = 1;
    for (int power = 1; step * intervals < reach; power *= 10) {
        for (const int factor : {1, 2, 5}) {
            step = factor * power;
            if (step * intervals >= reach) {
                break;
            }
        }
    }
    return Scale{step * int(std::ceil(reach / step)), step};
}

int CountAxisScale::intervalsFor(double plotHeight, double labelHeight) {
    if (!(labelHeight > 0)) {
        return 1;
    }
    return std::clamp(int(plotHeight / (2 * labelHeight)), 1, mostIntervals);
}

QVariantMap CountAxisScale::scale(double top, int intervals) const {
    const Scale fitted = fit(top, intervals);
    return {{QStringLiteral("max"), fitted.max}, {QStringLiteral("step"), fitted.step}};
}

int CountAxisScale::intervals(double plotHeight, double labelHeight) const {
    return intervalsFor(plotHeight, labelHeight);
}
