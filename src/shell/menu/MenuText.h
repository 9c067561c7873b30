#pragma once

#include "MenuEntry.h"

#include <QFontMetrics>
#include <QString>

class QScreen;

// Outside text (network names, the Orbel's serial and versions, addresses) made safe for each
// place of the status menu. Every place shows one line: control characters and line breaks become
// spaces, the outside part is wrapped in first-strong isolates (U+2068 ... U+2069), and the line is
// elided at the place's width, so no text can reorder its neighbours or widen the menu.
namespace MenuText {
// Control characters (a tab would start the shortcut column), line and paragraph separators and
// bidirectional controls become spaces; everything else stays as it is. An empty text stays empty.
QString singleLine(const QString& text);
// singleLine(), wrapped in first-strong isolates: how an outside part enters a menu text.
QString line(const QString& text);
// OutsideText::flattened() (isolates put in by line() stay), elided in the middle to the width
// (in pixels of the given font).
QString elided(const QString& text, const QFontMetrics& metrics, int width);
// A menu line at its place: elided() at the place's width when it holds an outside part (isolated
// by line()); the app's own texts are not cut there but widen the menu, up to the width of the
// screen (its available width less the menu's icon, margin and arrow columns).
QString fitted(const QString& text, const QFontMetrics& metrics, int width, const QScreen* screen);
// What fitted() leaves of the screen's width for a line's text.
inline constexpr int menuChromeWidth = 160;
// A text for a QAction: "&" shown as itself, not as a mnemonic mark (in Qt's menu and in the
// DBusMenu export alike).
QString actionText(const QString& text);
// The text as a tooltip, shown as plain text always (Qt guesses rich text from the content
// otherwise): one line, elided to toolTipWidth.
QString toolTip(const QString& text, const QFontMetrics& metrics);

// The widest a tooltip line is, in pixels of its font.
inline constexpr int toolTipWidth = 480;

// The entry with each text made one line, the outside ones (a network's name, the blocked
// address's line, the Haverel address, the header's lines) also isolated. Not yet elided: that
// is up to each place.
MenuEntry prepared(const MenuEntry& entry);
} // namespace MenuText
