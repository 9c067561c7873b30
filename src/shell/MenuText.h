#pragma once

#include <QFontMetrics>
#include <QString>

// Outside text (network names) made safe for a menu line.
namespace MenuText {
// Control characters (a tab would start the shortcut column), line breaks and bidirectional
// overrides become spaces; everything else stays as it is.
QString singleLine(const QString& text);
// singleLine(), with "&" doubled so that it is shown instead of marking a mnemonic.
QString actionText(const QString& text);
// singleLine(), elided in the middle to the width (in pixels of the given font).
QString elided(const QString& text, const QFontMetrics& metrics, int width);
// The full text as a tooltip, which Qt renders as HTML: escaped.
QString toolTip(const QString& text);
} // namespace MenuText
