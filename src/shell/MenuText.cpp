/*
 * The other helpers pass their text through singleLine() first, then adapt the result to a menu
 * action, a fixed width or rich text.
 */
#include "MenuText.h"


namespace {
// These are format characters, not control characters, so the category tests in singleLine() would
// miss them.
bool isBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}
} // namespace

QString MenuText::singleLine(const QString& text) {
    // Every character concerned lies in the Basic Multilingual Plane: UTF-16 units suffice.
    QString result = text;
    // Units are swapped one for one, so the length stays: CR LF becomes two spaces.
    for (QChar& c : result) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph || isBidiControl(c.unicode())) {
            c = QLatin1Char(' ');
        }
    }
    return result;
}

QString MenuText::actionText(const QString& text) {
    QString line = singleLine(text);
    line.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return line;
}

QString MenuText::elided(const QString& text, const QFontMetrics& metrics, int width) {
    return metrics.elidedText(singleLine(text), Qt::ElideMiddle, width);
}

QString MenuText::toolTip(const QString& text) {
    return singleLine(text).toHtmlEscaped();
}
