#include "BlockedIP.h"

#include <QLocale>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace {
constexpr char32_t regionalIndicatorShift = 0x1F1A5;

icu::Locale currentIcuLocale() {
    return icu::Locale(QLocale().name().toUtf8().constData());
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
} // namespace

QString BlockedIP::flag() const {
    const auto isLetter = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    if (country.size() != 2 || !isLetter(country[0]) || !isLetter(country[1])) {
        return {};
    }
    QString result;
    for (const QChar letter : country) {
        const char32_t flagScalar = letter.unicode() + regionalIndicatorShift;
        result += QString::fromUcs4(&flagScalar, 1);
    }
    return result;
}

QString BlockedIP::dateString() const {
    const std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMediumRelative, icu::DateFormat::kShort, currentIcuLocale()));
    if (!format) {
        return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
    }
    icu::UnicodeString text;
    format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

QString BlockedIP::countryName() const {
    QString name;
    if (country.size() == 2 || country.size() == 3) {
        const icu::Locale locale = currentIcuLocale();
        icu::UnicodeString display;
        icu::Locale("", country.toUtf8().constData()).getDisplayCountry(locale, display);
        name = fromIcu(display);
        // ICU answers a code it does not know with the code itself, and names the codes for no
        // country ("ZZ") as a region of their own ("Unknown Region"): neither is a name.
        icu::UnicodeString unknown;
        icu::Locale("", "ZZ").getDisplayCountry(locale, unknown);
        if (name.compare(country, Qt::CaseInsensitive) == 0 || name == fromIcu(unknown)) {
            name.clear();
        }
    }
    return name.isEmpty() ? QStringLiteral("Unknown Country") : name;
}

QString BlockedIP::countryLabel() const {
    return flag() + u' ' + countryName();
}
