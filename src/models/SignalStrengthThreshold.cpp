/*
 * Maps levels to bands, and bands to texts and back. The reverse lookup compares against
 * rawValue's own output, so the spellings live in one switch; a band missing from the list of all
 * bands cannot be found by its text.
 */
#include "SignalStrengthThreshold.h"

#include "RawValue.h"

QString rawValue(SignalStrengthThreshold threshold) {
    switch (threshold) {
    case SignalStrengthThreshold::excellent:
        return QStringLiteral("Excellent");
    case SignalStrengthThreshold::good:
        return QStringLiteral("Good");
    case SignalStrengthThreshold::poor:
        return QStringLiteral("Poor");
    case SignalStrengthThreshold::terrible:
        break;
    }
    return QStringLiteral("Terrible");
}

QList<SignalStrengthThreshold> allSignalStrengthThresholds() {
    return {SignalStrengthThreshold::excellent, SignalStrengthThreshold::good, SignalStrengthThreshold::poor,
            SignalStrengthThreshold::terrible};
}

std::optional<SignalStrengthThreshold> signalStrengthThresholdFromRawValue(const QString& text) {
    return caseWithRawValue<SignalStrengthThreshold>(allSignalStrengthThresholds(), text);
}

// Testing from the top down means each step needs only a lower bound: 65 fails the first test and
// is good, 49 fails the second and is poor.
SignalStrengthThreshold signalStrengthThreshold(qint64 level) {
    if (level >= 66) {
        return SignalStrengthThreshold::excellent;
    }
    if (level > 49) {
        return SignalStrengthThreshold::good;
    }
    if (level >= 30) {
        return SignalStrengthThreshold::poor;
    }
    return SignalStrengthThreshold::terrible;
}
