// make_logo_pictures: draws the two logos shown in the lower corners of the
// demo window, encodes them as JPEG and prints render/logo_pictures.cpp,
// which carries the bytes in the program. Run:
//   make_logo_pictures > render/logo_pictures.cpp
// The program logo (256 x 128) is a cascade of blue drops over the name on
// black, which the opacity map makes transparent; the engine logo
// (512 x 256) is green on black and is drawn additively. Its greens keep
// some red and blue, so that even added onto the dark red scene they stay
// apart from the temperature graph's pure green curve.
#include "engine/jpeg_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// 5 x 7 capitals, one string of 5 characters per row.
const std::map<char, std::vector<const char*>> kGlyphs = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ### "}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
};

struct Picture {
    int width, height;
    std::vector<float> rgb; // 0..1, rows from the top

    Picture(int w, int h)
        : width(w)
        , height(h)
        , rgb(static_cast<std::size_t>(w) * h * 3, 0.0f)
    { }
    void add(int x, int y, float r, float g, float b)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        float* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = std::min(1.0f, p[0] + r);
        p[1] = std::min(1.0f, p[1] + g);
        p[2] = std::min(1.0f, p[2] + b);
    }
    // Text centred on x, top at y, each glyph cell `scale` pixels square.
    void text(const std::string& s, int centreX, int top, int scale, float r, float g, float b)
    {
        const int advance = 6 * scale;
        int x0 = centreX - (static_cast<int>(s.size()) * advance - scale) / 2;
        for (char c : s) {
            const auto& rows = kGlyphs.at(c);
            for (int gy = 0; gy < 7; ++gy)
                for (int gx = 0; gx < 5; ++gx)
                    if (rows[gy][gx] == '#')
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                                add(x0 + gx * scale + dx, top + gy * scale + dy, r, g, b);
            x0 += advance;
        }
    }
    // A soft round blob.
    void drop(float cx, float cy, float radius, float r, float g, float b)
    {
        for (int y = static_cast<int>(cy - radius * 2); y <= static_cast<int>(cy + radius * 2); ++y)
            for (int x = static_cast<int>(cx - radius * 2); x <= static_cast<int>(cx + radius * 2); ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
                const float w = d < 1.0f ? 1.0f : std::exp(-(d - 1.0f) * (d - 1.0f) * 6.0f);
                add(x, y, r * w, g * w, b * w);
            }
    }
    std::vector<std::uint8_t> bytes() const
    {
        std::vector<std::uint8_t> out(rgb.size());
        for (std::size_t i = 0; i < rgb.size(); ++i)
            out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f));
        return out;
    }
};

Picture programLogo()
{
    Picture p(256, 128);
    // Three steps of falling drops, growing and brightening downwards.
    for (int step = 0; step < 3; ++step)
        for (int i = 0; i < 7; ++i) {
            const float x = 58.0f + step * 70.0f + i * 6.0f;
            const float y = 10.0f + i * 7.0f + step * 4.0f;
            p.drop(x, y, 2.5f + i * 0.45f, 0.15f, 0.45f + i * 0.05f, 0.9f);
        }
    p.text("CASCADIUM", 128, 80, 4, 0.35f, 0.75f, 1.0f);
    return p;
}

Picture engineLogo()
{
    Picture p(512, 256);
    // A wave crest over the engine's name.
    for (int x = 40; x < 472; ++x) {
        const float crest = 80.0f - 45.0f * std::sin((x - 40) / 432.0f * 3.14159f) * (0.8f + 0.2f * std::sin(x * 0.09f));
        for (int y = static_cast<int>(crest); y < 95; ++y) {
            const float fade = 1.0f - (y - crest) / (95.0f - crest + 1.0f);
            p.add(x, y, 0.25f * fade, 0.6f * fade, 0.45f * fade);
        }
    }
    // The quad reaches a little below the window: the text keeps clear of the bottom rows.
    p.text("SPH FLUID", 256, 105, 7, 0.5f, 1.0f, 0.6f);
    p.text("ENGINE", 256, 168, 5, 0.45f, 0.9f, 0.55f);
    return p;
}

bool encode(const Picture& picture, std::vector<unsigned char>& bytes)
{
    const char* path = "/tmp/cascadium_logo_picture.jpg";
    std::string error;
    const std::vector<std::uint8_t> rgb = picture.bytes();
    if (!Murvane_nsp::writeJpegFile(path, rgb.data(), picture.width, picture.height, 90, error)) {
        std::fprintf(stderr, "make_logo_pictures: %s\n", error.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(path);
    return !bytes.empty();
}

void printArray(const char* name, const std::vector<unsigned char>& bytes)
{
    std::printf("\nconst unsigned char %s[%zu] = {", name, bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        std::printf("%s0x%02x,", i % 16 == 0 ? "\n    " : " ", bytes[i]);
    std::printf("\n};\nconst unsigned %sSize = sizeof %s;\n", name, name);
}

} // namespace

int main()
{
    std::vector<unsigned char> logo, engine;
    if (!encode(programLogo(), logo) || !encode(engineLogo(), engine))
        return 1;
    std::printf("// The two logos of the demo window's lower corners as JPEG bytes,\n"
                "// generated by tools/make_logo_pictures.\n"
                "#include \"render/logo_pictures.h\"\n\n"
                "// clang-format off\n"
                "namespace render {\n");
    printArray("kLogoJpeg", logo);
    printArray("kEngineLogoJpeg", engine);
    std::printf("\n}  // namespace render\n");
    return 0;
}
