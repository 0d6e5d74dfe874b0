// mvFont: fontconfig face lookup, FreeType glyph rendering into one texture
// of 16 x 16 cells (one per byte), and quads per character.
#include "engine/font.h"

#include "engine/codepage_1252.h"
#include "engine/texture.h"
#include "engine/trace_mgr.h"
#include "platform/font_files.h"

#include <GL/glew.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace Murvane_nsp {

namespace {

// Passed to FT_Set_Char_Size as both the horizontal and the vertical resolution.
constexpr int kDpi = 96;
// Byte b sits in column b % 16 and row b / 16 of the atlas.
constexpr int kCells = 16; // per row and column

struct GlyphMetrics {
    bool present = false;
    int advance = 0; // pixels
    int left = 0; // bearing from the pen to the bitmap's left edge
    int top = 0; // bearing from the baseline up to the bitmap's top edge
    int width = 0;
    int height = 0;
};

} // namespace

// Set only when create succeeds; isCreated and every query test it before use.
struct mvFont::Glyphs {
    GlyphMetrics metrics[256];
    int cellSize = 0;
    int ascender = 0;
    int lineHeight = 0;
    std::unique_ptr<mvTexture> texture;
};

mvFont::mvFont(const std::string& face, int size)
    : face_(face)
    , size_(size)
{ }

mvFont::~mvFont() = default;

bool mvFont::isCreated() const { return glyphs_ && glyphs_->texture; }

bool mvFont::create()
{
    // Kept in filePath_ even when FreeType later fails to load the file.
    filePath_ = platform::matchFontFile(face_);
    if (filePath_.empty()) {
        mvTraceMgr::getInstance()->logTrace(MV_TRACE_ERROR, "Font %s: fontconfig found no face.", face_.c_str());
        return false;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    // The char size is in 26.6 fixed point, hence size * 64; 12 points at 96 dpi give 12*96/72 =
    // 16 pixels.
    bool ok = FT_New_Face(library, filePath_.c_str(), 0, &face) == 0 && FT_Set_Char_Size(face, 0, size_ * 64, kDpi, kDpi) == 0;
    if (!ok) {
        mvTraceMgr::getInstance()->logTrace(MV_TRACE_ERROR, "Font %s: FreeType cannot load %s.", face_.c_str(), filePath_.c_str());
        // The face can exist when only FT_Set_Char_Size failed, so it is released here.
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    auto glyphs = std::make_unique<Glyphs>();
    // Shifting by 6 turns 26.6 values into whole pixels, truncating.
    glyphs->ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    glyphs->lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    // Cells are at least 16 px and 4 px taller than a line; a line height of 20 gives 24 px cells
    // and a 384 px atlas.
    glyphs->cellSize = std::max(16, glyphs->lineHeight + 4);
    const int side = glyphs->cellSize * kCells;
    mvImage atlas;
    atlas.width = atlas.height = side;
    atlas.rgba.assign(static_cast<std::size_t>(side) * side * 4, 0);
    // White colour everywhere, so glColor in draw tints the glyphs and only alpha carries
    // coverage.
    for (std::size_t i = 0; i < atlas.rgba.size(); i += 4)
        atlas.rgba[i] = atlas.rgba[i + 1] = atlas.rgba[i + 2] = 255; // white, coverage in alpha

    // Bytes below 0x20 get no glyph: present stays false and advance stays 0.
    for (int byte = 0x20; byte < 256; ++byte) {
        char32_t code = codepage1252ToUnicode(static_cast<std::uint8_t>(byte));
        // Bytes mapped to 0 skip the lookup; index 0 is FreeType's missing glyph and is skipped
        // too.
        FT_UInt index = code ? FT_Get_Char_Index(face, code) : 0;
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        GlyphMetrics& m = glyphs->metrics[byte];
        m.present = true;
        m.advance = static_cast<int>(slot->advance.x >> 6);
        m.left = slot->bitmap_left;
        m.top = slot->bitmap_top;
        // Clipped to the cell, so a large glyph cannot write into its neighbours' cells.
        m.width = std::min(static_cast<int>(slot->bitmap.width), glyphs->cellSize);
        m.height = std::min(static_cast<int>(slot->bitmap.rows), glyphs->cellSize);
        const int cellX = (byte % kCells) * glyphs->cellSize, cellY = (byte / kCells) * glyphs->cellSize;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                // pitch is the bitmap's row stride. Rows are copied top-down into the cell.
                std::uint8_t coverage = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
                atlas.rgba[(static_cast<std::size_t>(cellY + y) * side + cellX + x) * 4 + 3] = coverage;
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // On failure glyphs_ is not reassigned, so glyphs from an earlier successful create stay in
    // use.
    glyphs->texture = mvTexture::fromImage("font:" + face_, std::move(atlas));
    if (!glyphs->texture)
        return false;
    glyphs_ = std::move(glyphs);
    return true;
}

void mvFont::setText(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Output longer than 1023 bytes is cut, and the buffer always ends with a terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    text_ = buffer;
}

void mvFont::setPosition(int x, int y)
{
    x_ = x;
    y_ = y;
}

void mvFont::setColor(float r, float g, float b)
{
    color_[0] = r;
    color_[1] = g;
    color_[2] = b;
}

int mvFont::getLineHeight() const { return glyphs_ ? glyphs_->lineHeight : 0; }

int mvFont::getTextWidth(const char* text) const
{
    if (!glyphs_ || !text)
        return 0;
    int width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        width += glyphs_->metrics[*p].advance;
    return width;
}

bool mvFont::hasGlyph(unsigned char byte) const { return glyphs_ && glyphs_->metrics[byte].present; }

void mvFont::draw() const
{
    if (!isCreated() || text_.empty())
        return;
    const Glyphs& g = *glyphs_;
    const float side = static_cast<float>(g.cellSize * kCells);
    glBindTexture(GL_TEXTURE_2D, g.texture->getGlId());
    glColor4f(color_[0], color_[1], color_[2], 1.0f);
    glBegin(GL_QUADS);
    int penX = x_;
    // y_ is the top of the line and window y grows downward, so the baseline lies one ascender
    // below it.
    const int baseline = y_ + g.ascender;
    for (unsigned char byte : text_) {
        const GlyphMetrics& m = g.metrics[byte];
        if (m.present && m.width > 0 && m.height > 0) {
            // Texture rows run bottom-up: the atlas' top row is v = 1.
            float u0 = static_cast<float>((byte % kCells) * g.cellSize) / side;
            // For byte 0x41 (row 4, column 1) with 24 px cells and a 384 px side: u0 = 24/384 =
            // 0.0625 and v0 = 1 - 96/384 = 0.75.
            float v0 = 1.0f - static_cast<float>((byte / kCells) * g.cellSize) / side;
            float u1 = u0 + static_cast<float>(m.width) / side;
            float v1 = v0 - static_cast<float>(m.height) / side;
            float x0 = static_cast<float>(penX + m.left), y0 = static_cast<float>(baseline - m.top);
            float x1 = x0 + static_cast<float>(m.width), y1 = y0 + static_cast<float>(m.height);
            glTexCoord2f(u0, v0);
            glVertex2f(x0, y0);
            glTexCoord2f(u1, v0);
            glVertex2f(x1, y0);
            glTexCoord2f(u1, v1);
            glVertex2f(x1, y1);
            glTexCoord2f(u0, v1);
            glVertex2f(x0, y1);
        }
        // The pen advances even when no quad is drawn, so a space with no bitmap still moves it.
        penX += m.advance;
    }
    glEnd();
}

} // namespace Murvane_nsp
