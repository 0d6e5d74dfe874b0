// mvFont: a text font for the overlay. The face is found through
// fontconfig ("Arial" resolves to its metric twin where Arial itself is
// missing) and rendered by FreeType into a glyph texture holding every
// Windows-1252 character; a font draws one line of text at a time.
#pragma once

#include <memory>
#include <string>

namespace Murvane_nsp {

class mvTexture;

class mvFont {
public:
    // size in points at 96 dots per inch.
    mvFont(const std::string& face, int size);
    ~mvFont();
    mvFont(const mvFont&) = delete;
    mvFont& operator=(const mvFont&) = delete;

    // Finds the face and builds the glyph texture (needs a current GL
    // context). False, with a trace-log error, when no face can be loaded.
    bool create();
    bool isCreated() const;
    // Path of the font file fontconfig chose.
    const std::string& getFilePath() const { return filePath_; }

    // printf-style; the text is 8-bit Windows-1252, cut at 1023 bytes.
    void setText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const std::string& getText() const { return text_; }
    // Window pixels from the top-left corner to the top-left of the line.
    void setPosition(int x, int y);
    void setColor(float r, float g, float b);

    int getLineHeight() const;
    // Pixel width of an 8-bit text.
    int getTextWidth(const char* text) const;
    // Whether the face has a glyph for the byte (after code-page mapping).
    bool hasGlyph(unsigned char byte) const;
    // Draws the text in window pixels; the renderer's beginText set up the projection.
    void draw() const;

private:
    struct Glyphs;

    std::string face_;
    int size_;
    std::string filePath_;
    std::string text_;
    int x_ = 0;
    int y_ = 0;
    float color_[3] = {1.0f, 1.0f, 1.0f};
    std::unique_ptr<Glyphs> glyphs_;
};

} // namespace Murvane_nsp
