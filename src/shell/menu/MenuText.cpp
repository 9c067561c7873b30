/*
 * Turns menu texts into what rows can show: one line, elided to a width, with outside text
 * isolated from the rest. An entry goes through prepared first, then fitted at its place, and
 * actionText comes last for a QAction.
 */
#include "MenuText.h"

#include "OutsideText.h"

#include <QScreen>
#include <QTextDocument>

namespace {

bool isBidiControl(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

} // namespace

QString MenuText::singleLine(const QString& text) {
    // Every character concerned lies in the Basic Multilingual Plane: UTF-16 units suffice.
    QString result = OutsideText::flattened(text);
    for (QChar& c : result) {
        if (isBidiControl(c.unicode())) {
            c = QLatin1Char(' ');
        }
    }
    return result;
}

QString MenuText::line(const QString& text) {
    // Isolation comes second: singleLine would blank the isolating marks too.
    return OutsideText::isolated(singleLine(text));
}

QString MenuText::elided(const QString& text, const QFontMetrics& metrics, int width) {
    return metrics.elidedText(OutsideText::flattened(text), Qt::ElideMiddle, width);
}

QString MenuText::fitted(const QString& text, const QFontMetrics& metrics, int width, const QScreen* screen) {
    // The isolate mark tells outside text, which stays within width. Other text may grow with the
    // screen: at width 360, 1000 free pixels give 1000, 300 give 360.
    const bool outside = text.contains(QChar(0x2068));
    const int limit =
        outside || !screen ? width : qMax(width, screen->availableGeometry().width() - menuChromeWidth);
    return elided(text, metrics, limit);
}

QString MenuText::actionText(const QString& text) {
    QString result = text;
    // A QAction reads a single & as a mnemonic, so "A&B" becomes "A&&B". A second pass would
    // double it again.
    result.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return result;
}

QString MenuText::toolTip(const QString& text, const QFontMetrics& metrics) {
    if (text.isEmpty()) {
        return text;
    }
    // Escapes markup, so a name with tags shows literally.
    return Qt::convertFromPlainText(elided(text, metrics, toolTipWidth), Qt::WhiteSpacePre);
}

MenuEntry MenuText::prepared(const MenuEntry& entry) {
    using Kind = MenuEntry::Kind;
    MenuEntry result = entry;
    const bool outsideTitle = entry.kind == Kind::wifiNetwork;
    const bool outsideSubtitle = entry.kind == Kind::blockedAddress || entry.kind == Kind::haverel;
    result.title = outsideTitle ? line(entry.title) : OutsideText::flattened(entry.title);
    result.subtitle = outsideSubtitle ? line(entry.subtitle) : OutsideText::flattened(entry.subtitle);
    if (entry.kind == Kind::branding) {
        for (QString& text : result.lines) {
            text = line(text);
        }
        // Without lines the title becomes empty.
        result.title = result.lines.value(0);
    }
    return result;
}
