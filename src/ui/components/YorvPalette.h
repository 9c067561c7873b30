#pragma once

#include <QPalette>

// The palette every control of the app is drawn in: the desktop's own (light or dark, its hues),
// with each text colour moved just far enough from what it is drawn on to be read with a margin for small
// text (Contrast::kTextTuned, disabled text Contrast::kDisabledTextTuned) and the selection darkened or
// lightened until its text reads on it.
namespace YorvPalette {
QPalette fromDesktop(const QPalette& desktop);
// A menu's palette (of fromDesktop's): a menu's inert rows, its headings and state lines, are there
// to be read, so its disabled texts are moved as far as text is (Contrast::kTextTuned) from the
// menu's surface, where a greyed command would read at 3:1.
QPalette forMenus(const QPalette& palette);
// The outline of a text field or a check box: the window text faded to 30 %, moved just far enough
// to be seen (Contrast::kSymbol) on the window and on the base colour.
QColor edge(const QColor& windowText, const QColor& window, const QColor& base);
QColor edge(const QPalette& palette);
// The outline of a focused text field or check box: the selection colour, moved just far enough to
// be seen (Contrast::kSymbolTuned) on the window and on the base colour it lies between.
QColor focusEdge(const QColor& highlight, const QColor& window, const QColor& base);
QColor focusEdge(const QPalette& palette);
} // namespace YorvPalette
