#pragma once

#include <QFontMetrics>
#include <QString>

// Outside text (network and service names) as the shell's windows and alerts show it: one line
// and isolated as everywhere (OutsideText), direction controls as spaces (as in the menu), and
// elided to the width of the place it is shown in.
namespace DialogText {
// The widest outside text in an alert or a dialog's label, in pixels of its font.
constexpr int maxWidth = 260;

// One line, elided in the middle to the width, isolated.
QString line(const QString& text, const QFontMetrics& metrics, int width = maxWidth);
// line() in the application's font, for texts whose label is not known yet (an alert's).
QString line(const QString& text);
// A title bar's text (whose outside part went through line()): line breaks and controls as
// spaces, a literal "[*]" written twice (the title bar would drop it).
QString windowTitle(const QString& text);
} // namespace DialogText
