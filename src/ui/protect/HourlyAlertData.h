#pragma once

#include "BlockedIP.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>

// The blocked addresses of one hour of the recent timeframe.
struct HourlyAlertData {
    QDateTime date;          // when the bucket's hour begins
    QList<BlockedIP> alerts; // the entries dated in [date, date + 1 h), in list order
    int count = 0;           // alerts.size()
    int value = 0;           // hours back: 1 for the newest bucket

    bool operator==(const HourlyAlertData&) const = default;
};

inline size_t qHash(const HourlyAlertData& data, size_t seed = 0) {
    return qHashMulti(seed, data.date, data.alerts, data.count, data.value);
}
