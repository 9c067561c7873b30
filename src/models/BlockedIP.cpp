#include "BlockedIP.h"

#include "IcuTimeZone.h"

#include <QHash>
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

// What the locale's data gives, kept for the current locale: a table of a thousand blocked
// addresses asks for its rows' dates and country names again at each new block, and making a
// date format or looking up a name reads the locale's data each time (a millisecond or so).
struct LocaleTexts {
    QString locale;
    std::unique_ptr<icu::DateFormat> dateFormat;
    QHash<QString, QString> countryNames; // by code, for the codes ICU is asked about

    static LocaleTexts& current() {
        thread_local LocaleTexts kept;
        const QString name = QLocale().name();
        if (kept.locale != name || !kept.dateFormat) {
            kept.locale = name;
            kept.dateFormat.reset(icu::DateFormat::createDateTimeInstance(
                icu::DateFormat::kMediumRelative, icu::DateFormat::kShort, currentIcuLocale()));
            kept.countryNames.clear();
        }
        return kept;
    }
};

// The locale's name of a two- or three-letter region code, empty when it has none.
QString lookUpCountryName(const QString& country) {
    const icu::Locale locale = currentIcuLocale();
    icu::UnicodeString display;
    icu::Locale("", country.toUtf8().constData()).getDisplayCountry(locale, display);
    QString name = fromIcu(display);
    // ICU answers a code it does not know with the code itself, and names the codes for no
    // country ("ZZ") as a region of their own ("Unknown Region"): neither is a name.
    icu::UnicodeString unknown;
    icu::Locale("", "ZZ").getDisplayCountry(locale, unknown);
    if (name.compare(country, Qt::CaseInsensitive) == 0 || name == fromIcu(unknown)) {
        name.clear();
    }
    return name;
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
    icu::DateFormat* format = LocaleTexts::current().dateFormat.get();
    if (!format) {
        return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
    }
    format->adoptTimeZone(newIcuTimeZone(date.toLocalTime()));
    icu::UnicodeString text;
    format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

QString BlockedIP::countryName() const {
    QString name;
    if (country.size() == 2 || country.size() == 3) {
        QHash<QString, QString>& names = LocaleTexts::current().countryNames;
        auto found = names.constFind(country);
        if (found == names.cend()) {
            found = names.insert(country, lookUpCountryName(country));
        }
        name = *found;
    }
    return name.isEmpty() ? QStringLiteral("Unknown Country") : name;
}

QString BlockedIP::countryLabel() const {
    return flag() + u' ' + countryName();
}
