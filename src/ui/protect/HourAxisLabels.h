#pragma once

#include <QDateTime>
#include <QString>

// Texts of the hourly chart's time axis, in the current locale: the hour with its day period
// ("2 PM"; "14" where the locale has none), and at midnight the abbreviated month and day
// ("Dec 14"). Each instant is read at its own offset from UTC. Main thread only (the formatters are
// kept between calls).
class HourAxisLabels {
public:
    static QString hour(const QDateTime& instant);
    static QString monthAndDay(const QDateTime& instant);
    static bool isMidnight(const QDateTime& instant);
};
