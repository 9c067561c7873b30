#pragma once

#include "SignalStrengthThreshold.h"

#include <QHashFunctions>
#include <QString>

#include <compare>

// A signal level with its band. Equal when all three fields are; ordered by the level alone.
struct SignalStrength {
    qint64 signal = 0;
    SignalStrengthThreshold threshold = SignalStrengthThreshold::terrible;
    QString name; // always rawValue(threshold)

    // The strength of a level as the Orbel reports it (no clamping: -5 is terrible, 120 excellent).
    static SignalStrength fromLevel(qint64 level);

    bool operator==(const SignalStrength&) const = default;
    friend std::weak_ordering operator<=>(const SignalStrength& a, const SignalStrength& b) {
        return a.signal <=> b.signal;
    }
};

inline size_t qHash(const SignalStrength& strength, size_t seed = 0) {
    return qHashMulti(seed, strength.signal, rawValue(strength.threshold), strength.name);
}
