#include "HourAxisLabels.h"

#include "IcuTimeZone.h"

#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <memory>
#include <vector>

namespace {
// A formatter per locale and skeleton, made once: making the pattern generator reads a good part
// of the locale's data (tens of milliseconds each time).
icu::SimpleDateFormat* formatterFor(const char* skeleton) {
    struct Kept {
        QString locale;
        QByteArray skeleton;
        std::unique_ptr<icu::SimpleDateFormat> formatter;
    };
    static std::vector<Kept> kept;
    const QString localeName = QLocale().name();
    for (const Kept& entry : kept) {
        if (entry.locale == localeName && entry.skeleton == skeleton) {
            return entry.formatter.get();
        }
    }
    const icu::Locale locale(localeName.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    kept.push_back(Kept{localeName, QByteArray(skeleton), std::move(formatter)});
    return kept.back().formatter.get();
}

QString format(const QDateTime& instant, const char* skeleton) {
    icu::SimpleDateFormat* formatter = formatterFor(skeleton);
    if (!formatter) {
        return {};
    }
    formatter->adoptTimeZone(newIcuTimeZone(instant));
    icu::UnicodeString text;
    formatter->format(static_cast<UDate>(instant.toMSecsSinceEpoch()), text);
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
