#pragma once

#include <QString>

// How many characters the text has as the user sees them (extended grapheme clusters), not code
// units: "é" written with a combining accent, or a flag, counts one.
int graphemeCount(const QString& text);
