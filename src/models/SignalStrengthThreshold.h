#pragma once

#include <QList>
#include <QString>

#include <optional>

// The named band of a signal level.
enum class SignalStrengthThreshold { excellent, good, poor, terrible };

// "Excellent", "Good", "Poor", "Terrible".
QString rawValue(SignalStrengthThreshold threshold);
// Exact match of a raw value (same letter case), else none.
std::optional<SignalStrengthThreshold> signalStrengthThresholdFromRawValue(const QString& text);
// All bands, in declaration order.
QList<SignalStrengthThreshold> allSignalStrengthThresholds();
// The band of a level: 66 and above excellent, 50..65 good, 30..49 poor, below 30 terrible.
SignalStrengthThreshold signalStrengthThreshold(qint64 level);

inline size_t qHash(SignalStrengthThreshold threshold, size_t seed = 0) {
    return qHash(rawValue(threshold), seed);
}
