#include "MenuText.h"

#include <QList>

namespace {
bool isBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}
} // namespace

QString MenuText::singleLine(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const uint scalar : text.toUcs4()) {
        const char32_t c = scalar;
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph || isBidiControl(c)) {
            result += QLatin1Char(' ');
        } else {
            result += QString::fromUcs4(&c, 1);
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
