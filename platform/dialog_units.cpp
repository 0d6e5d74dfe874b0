// Dialog base units from the font's metrics (FreeType).
#include "platform/dialog_units.h"

#include "platform/dialog.h"
#include "platform/font_files.h"

#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <map>
#include <utility>

namespace platform {

// Points become pixels at 96 per inch through mulDiv's rounding: 9 points give 9 * 96 / 72 = 12
// pixels, and 8 points give 10.67, which rounds to 11.
int fontPixelHeight(int points) { return mulDiv(points, 96, 72); }

// The product is taken in double, so a * b cannot overflow int on the way. A zero divisor returns
// -1 instead of dividing. For example, mulDiv(-3, 1, 2) gives -1.5, which rounds to -2.
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    return static_cast<int>(std::llround(static_cast<double>(a) * b / c));
}

DialogBaseUnits measureBaseUnits(const std::string& fontFile, int pixelHeight)
{
    DialogBaseUnits units;
    FT_Library library = nullptr;
    // Any early return leaves the defaults of 6 and 13. FT_Done_FreeType is reached only once the
    // library has been created.
    if (fontFile.empty() || pixelHeight <= 0 || FT_Init_FreeType(&library) != 0)
        return units;
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) == 0) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) == 0) {
            long advance = 0; // 26.6 fixed point
            bool complete = true;
            for (const char* letters : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"}) {
                for (const char* c = letters; *c; ++c) {
                    // A single letter that fails to load leaves the defaults in place, even though
                    // the other letters' advances are still summed.
                    if (FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_DEFAULT) != 0)
                        complete = false;
                    else
                        advance += face->glyph->advance.x;
                }
            }
            // Adding 32 before shifting by 6 rounds the 26.6 sum to the nearest pixel. For
            // example, a sum of 20480 gives 320 pixels.
            const int width = static_cast<int>((advance + 32) >> 6);
            // The descender is negative, so the subtraction adds its depth. Adding 63 rounds a
            // partial pixel up.
            const int height = static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender + 63) >> 6);
            if (complete && width > 0 && height > 0) {
                // width / 26 is twice the average width over the 52 letters, and (n + 1) / 2
                // halves it, rounding up. A width of 320 gives 12 then 6; a width of 338 gives 13
                // then 7.
                units.x = (width / 26 + 1) / 2;
                units.y = height;
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return units;
}

DialogBaseUnits dialogBaseUnits(const Font& font)
{
    // Failed measurements are stored as well, so a font file that cannot be read is not opened
    // again for the same face and height.
    static std::map<std::pair<std::string, int>, DialogBaseUnits> measured; // main thread only
    const auto key = std::make_pair(font.face, font.pixelHeight);
    const auto found = measured.find(key);
    if (found != measured.end())
        return found->second;
    const DialogBaseUnits units = measureBaseUnits(matchDialogFontFile(font.face), font.pixelHeight);
    measured.emplace(key, units);
    return units;
}

PixelRect dialogUnitsToPixels(int x, int y, int width, int height, DialogBaseUnits units)
{
    // For units {6, 13}, x = 10 gives 60 / 4 = 15 pixels and y = 10 gives 130 / 8 = 16.25, which
    // rounds to 16.
    return {mulDiv(x, units.x, 4), mulDiv(y, units.y, 8), mulDiv(width, units.x, 4), mulDiv(height, units.y, 8)};
}

} // namespace platform

namespace platform {

PixelRect controlRect(const Control& control)
{
    // The units come from the control's own font, which must not be null. They are looked up in
    // the cache that dialogBaseUnits keeps.
    return dialogUnitsToPixels(control.x, control.y, control.width, control.height, dialogBaseUnits(*control.font));
}

} // namespace platform
