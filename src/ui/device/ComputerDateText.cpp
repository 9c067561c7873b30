#include "ComputerDateText.h"

#include "IcuTimeZone.h"

#include <QLocale>

#include <memory>

#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

QString computerDateText(const QDateTime& date, const QString& locale) {
    if (!date.isValid()) {
        return {};
    }
    const QString localeName = locale.isEmpty() ? QLocale().name() : locale;
    // One formatter per locale, made once (the main thread formats every date of the tab).
    static QString cachedLocale;
    static std::unique_ptr<icu::SimpleDateFormat> format;
    if (!format || cachedLocale != localeName) {
        const icu::Locale icuLocale(localeName.toUtf8().constData());
        UErrorCode status = U_ZERO_ERROR;
        // "yyyy" is the calendar year: the week-based "YYYY" shows the next year in late December.
        format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"MMM d, yyyy h:mm a"), icuLocale,
                                                         status);
        if (U_FAILURE(status)) {
            format.reset();
            return QLocale().toString(date, QStringLiteral("MMM d, yyyy h:mm AP"));
        }
        cachedLocale = localeName;
    }
    format->adoptTimeZone(newIcuTimeZone(date.toLocalTime()));
    icu::UnicodeString text;
    format->format(UDate(date.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
