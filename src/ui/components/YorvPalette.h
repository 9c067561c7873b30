#pragma once

#include <QPalette>

// The palette every control of the app is drawn in: the desktop's own (light or dark, its hues),
// with each text colour moved just far enough from what it is drawn on to be read (Contrast::kText,
// disabled text Contrast::kDisabledText) and the selection darkened or lightened until its text
// reads on it.
namespace YorvPalette {
QPalette fromDesktop(const QPalette& desktop);
} // namespace YorvPalette
