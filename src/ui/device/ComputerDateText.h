#pragma once

#include <QDateTime>
#include <QString>

// A date of the Computers tab, e.g. "Dec 30, 2024 3:05 PM": abbreviated month, day, calendar year,
// 12-hour time and day period, in the given ICU locale (the user's when empty) and the local time
// zone.
QString computerDateText(const QDateTime& date, const QString& locale = {});
