// Dialog units: positions in a dialog template scale with the dialog font.
// One horizontal unit is a quarter of the font's average character width,
// one vertical unit an eighth of its height.
#pragma once

#include <string>

namespace platform {

struct Font;

struct DialogBaseUnits {
    int x = 6; // average character width, pixels
    int y = 13; // character height, pixels
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A font's point size at 96 pixels per inch, as a pixel em height.
int fontPixelHeight(int points);

// a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c);

// Base units of a font file at an em height: the average width of the 52
// letters A-Z a-z, halved with rounding as dialogs do, and the height from
// the ascender to the descender. The defaults when the file cannot be read.
DialogBaseUnits measureBaseUnits(const std::string& fontFile, int pixelHeight);
// The base units of the dialog font (measured once per face and height).
DialogBaseUnits dialogBaseUnits(const Font& font);

PixelRect dialogUnitsToPixels(int x, int y, int width, int height, DialogBaseUnits units);

} // namespace platform

namespace platform {

struct Control;
// The control's rectangle in client pixels of its dialog.
PixelRect controlRect(const Control& control);

} // namespace platform
