/*
 * Keeps the level unchanged and derives both band and name from it.
 */
#include "SignalStrength.h"

SignalStrength SignalStrength::fromLevel(qint64 level) {
    const SignalStrengthThreshold threshold = signalStrengthThreshold(level);
    return {level, threshold, rawValue(threshold)};
}
