#pragma once

#include <QDateTime>
#include <QString>

// The year 1 of the common era, 00:00 UTC: what an unreadable device timestamp becomes.
QDateTime distantPast();

// Reads an Orbel timestamp: first "yyyy-MM-ddTHH:mm:ss" with exactly six fractional digits and a
// zone "Z", "+hh" or "+hhmm" (no colon); then an internet date-time without fractions and with a
// zone "Z" or "+hh:mm"; else the distant past. Never fails. Precision is kept to the millisecond.
QDateTime parseDeviceDate(const QString& text);

enum class CalendarComponent { second, minute, hour, day };

// The date moved by value units of one component; days follow the local calendar (a day is a
// calendar day across daylight-saving changes).
QDateTime adding(const QDateTime& date, CalendarComponent component, qint64 value);

// How long ago `date` was, in its largest whole unit: "3d ago", "2hr ago", "5m ago", "59s ago",
// or "Just now" for less than a second and for dates in the future.
QString timeAgoText(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTimeUtc());
