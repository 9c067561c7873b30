#pragma once

#include <QDateTime>

#include <unicode/timezone.h>

// The ICU time zone in which an instant reads as Qt reads it: a zone of the instant's own offset
// from UTC in its time zone (local time for a local QDateTime). ICU knows zones by their IANA
// names only, and took any other (a POSIX rule in TZ, "<+0530>-05:30") for the system's zone file's.
// For a formatter to adopt (it takes ownership).
icu::TimeZone* newIcuTimeZone(const QDateTime& instant);
