#pragma once

#include "HourlyAlertData.h"

#include <QHashFunctions>
#include <QList>

// The blocked addresses grouped into the one-hour buckets of the recent timeframe.
struct AlertsByHour {
    int total = 0;                 // every entry of the list grouped, inside the timeframe or not
    QList<HourlyAlertData> splits; // oldest hour first

    // The entries that fall inside the timeframe.
    int countInTimeframe() const {
        int sum = 0;
        for (const HourlyAlertData& split : splits) {
            sum += split.count;
        }
        return sum;
    }

    bool operator==(const AlertsByHour&) const = default;
};

inline size_t qHash(const AlertsByHour& byHour, size_t seed = 0) {
    return qHashMulti(seed, byHour.total, byHour.splits);
}
