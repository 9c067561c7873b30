#pragma once

#include <QPalette>

// The two desktop appearances every gallery state is pictured in: the Fusion style's own light
// palette, and a dark palette like those of the common dark desktop themes.
namespace GalleryPalettes {
QPalette light();
QPalette dark();
} // namespace GalleryPalettes
