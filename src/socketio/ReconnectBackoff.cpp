/*
 * Doubles the wait with each next() until reset() starts over, and applies the cap after the
 * random shift, so that a shifted wait still never exceeds the maximum.
 */
#include "ReconnectBackoff.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

ReconnectBackoff::ReconnectBackoff(std::chrono::milliseconds base, std::chrono::milliseconds max,
                                   double randomizationFactor, std::function<double()> random)
    : base_(base)
    , max_(max)
    , factor_(std::clamp(randomizationFactor, 0.0, 1.0))
    , random_(std::move(random)) {
    if (!random_) {
        random_ = [] { return QRandomGenerator::global()->generateDouble(); };
    }
}

std::chrono::milliseconds ReconnectBackoff::next() {
    const int exponent = std::min(attempts_, 31);
    ++attempts_;
    double wait = double(base_.count()) * std::pow(2.0, exponent);
    if (factor_ > 0) {
        // One draw decides both the size of the deviation and its direction.
        const double draw = std::clamp(random_(), 0.0, 0.999999);
        // For a wait of 4000, factor 0.5 and draw 0.25 the deviation is 500; the draw's first
        // decimal, 2, is even, so the wait becomes 3500.
        const double deviation = std::floor(draw * factor_ * wait);
        wait = (int(std::floor(draw * 10)) % 2 == 0) ? wait - deviation : wait + deviation;
    }
    wait = std::clamp(wait, 0.0, double(max_.count()));
    return std::chrono::milliseconds(qint64(wait));
}
