#include "DialogText.h"

#include "MenuText.h"
#include "OutsideText.h"

#include <QGuiApplication>

QString DialogText::line(const QString& text, const QFontMetrics& metrics, int width) {
    return OutsideText::isolated(metrics.elidedText(MenuText::singleLine(text), Qt::ElideMiddle, width));
}

QString DialogText::line(const QString& text) {
    return line(text, QFontMetrics(QGuiApplication::font()));
}

QString DialogText::windowTitle(const QString& text) {
    // The outside part was made one line and isolated already: only line breaks and controls go,
    // the isolates stay.
    QString result = text;
    for (QChar& c : result) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph) {
            c = QLatin1Char(' ');
        }
    }
    return result.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}
