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
    QString result;
    for (const char32_t scalar : country.toUcs4()) {
        const char32_t shifted = scalar + regionalIndicatorShift;
        const char32_t flagScalar = shifted <= 0x10FFFF ? shifted : char32_t(0xFFFD);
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

QString BlockedIP::countryLabel() const {
    QString name;
    // ICU answers an unknown region with the code itself: that is no name.
    const QByteArray code = country.toUtf8();
    if (country.size() == 2 || country.size() == 3) {
        icu::UnicodeString display;
        icu::Locale("", code.constData()).getDisplayCountry(currentIcuLocale(), display);
        name = fromIcu(display);
        if (name.compare(country, Qt::CaseInsensitive) == 0) {
            name.clear();
        }
    }
    return flag() + u' ' + (name.isEmpty() ? QStringLiteral("Unknown Country") : name);
}
