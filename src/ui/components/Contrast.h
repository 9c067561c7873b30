#pragma once

#include <QColor>

// Contrast of colours as the web's accessibility guidelines measure it: relative luminance and the
// ratio (L1 + 0.05) / (L2 + 0.05), from 1 (same) to 21 (black on white).
namespace Contrast {

inline constexpr double kText = 4.5; // text against what it is drawn on
// What a text colour is moved to when it falls short: small text is drawn anti-aliased, its thin
// strokes never reaching its colour, and reads 0.1 to 0.3 below its colour's ratio.
inline constexpr double kTextTuned = 5.0;
inline constexpr double kDisabledText = 3.0; // disabled text
// What a disabled text colour is moved to when it falls short, with the same margin for small text.
inline constexpr double kDisabledTextTuned = 3.3;
inline constexpr double kSymbol = 3.0; // spinners and single-colour symbols
// What a symbol's or an edge's colour is moved to when it falls short: thin strokes and the
// anti-aliased rims of marks draw a little below their colour's ratio.
inline constexpr double kSymbolTuned = 3.3;

double luminance(const QColor& color);
double ratio(const QColor& a, const QColor& b);
// The opaque colour of top (with its alpha) drawn over an opaque bottom.
QColor over(const QColor& top, const QColor& bottom);
// foreground, unchanged when it reaches the ratio on background; else the opaque colour it is seen
// as there, moved towards black or white (away from background) just far enough to reach it.
QColor ensured(const QColor& foreground, const QColor& background, double minimum);

} // namespace Contrast
