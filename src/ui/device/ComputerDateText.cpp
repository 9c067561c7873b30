#include "ComputerDateText.h"

#include <QLocale>

#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

QString computerDateText(const QDateTime& date, const QString& locale) {
    if (!date.isValid()) {
        return {};
    }
    const QString localeName = locale.isEmpty() ? QLocale().name() : locale;
    const icu::Locale icuLocale(localeName.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    // "yyyy" is the calendar year: the week-based "YYYY" shows the next year in late December.
    icu::SimpleDateFormat format(icu::UnicodeString(u"MMM d, yyyy h:mm a"), icuLocale, status);
    if (U_FAILURE(status)) {
        return QLocale().toString(date, QStringLiteral("MMM d, yyyy h:mm AP"));
    }
    icu::UnicodeString text;
    format.format(UDate(date.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
