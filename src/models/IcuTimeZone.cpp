/*
 * Builds a fixed-offset ICU zone from a Qt instant.
 */
#include "IcuTimeZone.h"

#include <unicode/simpletz.h>

icu::TimeZone* newIcuTimeZone(const QDateTime& instant) {
    // Qt gives seconds and ICU wants milliseconds: +05:30 is 19800 s, hence 19800000.
    return new icu::SimpleTimeZone(instant.offsetFromUtc() * 1000, icu::UnicodeString(u"instant"));
}
