#include "HourAxisLabels.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace {
QString format(const QDateTime& instant, const char* skeleton) {
    const icu::Locale locale(QLocale().name().toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        return {};
    }
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    icu::SimpleDateFormat formatter(pattern, locale, status);
    if (U_FAILURE(status)) {
        return {};
    }
    const QByteArray zoneId = instant.timeZone().id();
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData())));
    icu::UnicodeString text;
    formatter.format(static_cast<UDate>(instant.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
} // namespace

QString HourAxisLabels::hour(const QDateTime& instant) {
    return format(instant, "j");
}

QString HourAxisLabels::monthAndDay(const QDateTime& instant) {
    return format(instant, "MMMd");
}

bool HourAxisLabels::isMidnight(const QDateTime& instant) {
    return instant.time().hour() == 0;
}
