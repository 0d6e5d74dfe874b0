// make_data_images: draws the program's run-time pictures and writes them
// into a folder (default "data"): cement.dds (ground), stones_512x512.jpg
// (obstacles) and smiley.jpg (particles). Every picture comes from a fixed
// seed, so a rerun writes the same pixels.
#include "engine/jpeg_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Bytes are R, G, B per pixel with rows from the top, zero-filled, so any pixel never set stays
// black.
struct Canvas {
    int width, height;
    std::vector<std::uint8_t> rgb;
    Canvas(int w, int h)
        : width(w)
        , height(h)
        , rgb(static_cast<std::size_t>(w) * h * 3, 0)
    { }
    // set does no bounds check, so x and y must lie inside the canvas.
    void set(int x, int y, float r, float g, float b)
    {
        std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        // Each channel is clamped to 0..1, then rounded to the nearest byte, so 0.5 gives 128.
        p[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255.0f + 0.5f);
        p[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f + 0.5f);
        p[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

// Unsigned arithmetic wraps modulo 2^32, so the same (x, y, seed) always gives the same value on
// any platform.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float random01(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    // The low 24 bits over 2^24 - 1 give a value in [0, 1] inclusive that a float holds exactly.
    return static_cast<float>(hash(x, y, seed) & 0xFFFFFF) / 16777215.0f;
}

// Smooth value noise that tiles with the given period (in lattice cells).
float tiledNoise(float x, float y, int period, std::uint32_t seed)
{
    // floor rather than truncation keeps negative inputs in the cell to their left: x = -0.25
    // gives x0 = -1 and fx = 0.75.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        // The double modulo wraps negative indices too: with period 4, i = -1 becomes 3. Lattice
        // points i and i + period therefore share a value, which makes the noise tile.
        return random01(static_cast<std::uint32_t>(((i % period) + period) % period),
            static_cast<std::uint32_t>(((j % period) + period) % period), seed);
    };
    // The smoothstep weight 3t^2 - 2t^3 has zero slope at the cell edges, which hides the lattice;
    // t = 0.5 stays 0.5.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

float fractalNoise(float u, float v, int basePeriod, std::uint32_t seed)
{
    float sum = 0, amplitude = 0.5f, total = 0;
    // Five octaves with periods base, 2x, 4x, 8x and 16x and amplitudes from 0.5 down to 0.03125,
    // each with its own seed. Dividing by their total (0.96875) keeps the result in 0..1.
    for (int octave = 0, period = basePeriod; octave < 5; ++octave, period *= 2, amplitude *= 0.5f) {
        sum += amplitude * tiledNoise(u * period, v * period, period, seed + static_cast<std::uint32_t>(octave));
        total += amplitude;
    }
    return sum / total;
}

// Grey concrete: cloudy value noise, fine grain, a few dark pores. Tiles seamlessly.
Canvas drawCement(int size)
{
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // u and v run over [0, 1), and every octave's period is a whole number of cells, so
            // the cloud repeats exactly across the image edges.
            float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            float cloud = fractalNoise(u, v, 4, 11);
            float grain = random01(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 7) - 0.5f;
            // About 0.4% of pixels become pores, 0.25 darker than their surroundings.
            float pore = random01(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 9) > 0.996f ? -0.25f : 0.0f;
            float g = 0.35f + 0.45f * cloud + 0.08f * grain + pore;
            // A slightly warm grey; values pushed outside 0..1 by grain or pores are clamped in
            // set.
            c.set(x, y, g * 1.02f, g, g * 0.96f);
        }
    return c;
}

// Rounded stones: a tiled Voronoi pattern, each cell its own tint, dark mortar between.
Canvas drawStones(int size, int cellsPerSide)
{
    Canvas c(size, size);
    // The cell side is fractional: 512 pixels over 6 cells gives 85.33 pixels.
    const float cell = static_cast<float>(size) / cellsPerSide;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float px = x / cell, py = y / cell;
            int cx = static_cast<int>(px), cy = static_cast<int>(py);
            float nearest = 1e9f, second = 1e9f;
            std::uint32_t nearestId = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    int gx = cx + i, gy = cy + j;
                    // Neighbour cells past an edge wrap to the opposite side for their random
                    // values, so the stones tile, while the seed position keeps the unwrapped gx
                    // and gy so distances stay continuous.
                    auto wx = static_cast<std::uint32_t>((gx % cellsPerSide + cellsPerSide) % cellsPerSide);
                    auto wy = static_cast<std::uint32_t>((gy % cellsPerSide + cellsPerSide) % cellsPerSide);
                    // Each cell's seed point is kept within 0.15..0.85 of its cell, away from the
                    // cell's borders.
                    float sx = gx + 0.15f + 0.7f * random01(wx, wy, 21), sy = gy + 0.15f + 0.7f * random01(wx, wy, 22);
                    float d = std::hypot(px - sx, py - sy);
                    if (d < nearest) {
                        second = nearest;
                        nearest = d;
                        // The wrapped cell coordinates form the stone's id, and that id picks its
                        // tint.
                        nearestId = wx * 131u + wy;
                    } else if (d < second) {
                        second = d;
                    }
                }
            float edge = second - nearest; // 0 on the border between two stones
            // Mortar is 0 on a border and reaches full stone colour once the nearest two seeds
            // differ by a sixth of a cell.
            float mortar = std::clamp(edge * 6.0f, 0.0f, 1.0f);
            // The stone darkens away from its seed, floored at 0.3; a pixel half a cell away gets
            // 0.55.
            float dome = std::clamp(1.0f - nearest * 0.9f, 0.3f, 1.0f);
            float tint = random01(nearestId, 3, 23);
            float grain = 0.1f * (random01(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 24) - 0.5f);
            float base = (0.45f + 0.35f * tint) * dome + grain;
            float r = base * (0.95f + 0.15f * tint), g = base * 0.9f, b = base * (0.8f - 0.1f * tint);
            float m = 0.12f;
            // The colour is blended from the 0.12 mortar grey to the stone colour by the mortar
            // weight.
            c.set(x, y, m + (r - m) * mortar, m + (g - m) * mortar, m + (b - m) * mortar);
        }
    return c;
}

// A yellow smiling face on black.
Canvas drawSmiley(int size)
{
    Canvas c(size, size);
    const float centre = size / 2.0f, radius = size * 0.46f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The +0.5 samples pixel centres; coordinates are in units of the face radius (0.46 of
            // the side, 58.88 pixels at size 128).
            float dx = (x + 0.5f - centre) / radius, dy = (y + 0.5f - centre) / radius; // y down
            float d = std::hypot(dx, dy);
            if (d > 1.0f)
                continue;
            // Green falls from 0.85 at the centre to 0.6 at the edge, shading from yellow towards
            // orange.
            float r = 1.0f, g = 0.85f - 0.25f * d * d, b = 0.1f;
            // fabs mirrors a single eye onto both sides, and the 0.7 factor on dy stretches each
            // eye vertically around dy = -0.3, above the centre.
            bool eye = std::hypot(std::fabs(dx) - 0.35f, (dy + 0.3f) * 0.7f) < 0.13f;
            float mouthRadius = std::hypot(dx, dy + 0.05f);
            // The mouth is a ring between radii 0.5 and 0.64 around a point just above the centre,
            // kept only below dy = 0.15.
            bool mouth = dy > 0.15f && mouthRadius > 0.5f && mouthRadius < 0.64f;
            bool rim = d > 0.94f;
            if (eye || mouth || rim)
                r = g = b = 0.08f;
            c.set(x, y, r, g, b);
        }
    return c;
}

// Uncompressed 24-bit DDS (B, G, R bytes per pixel, rows from the top).
bool writeDds(const std::string& path, const Canvas& c)
{
    // 128 bytes hold the four-byte magic and the 124-byte header; put writes each field
    // little-endian at its byte offset.
    std::vector<std::uint8_t> out(128, 0);
    auto put = [&out](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    out[0] = 'D';
    out[1] = 'D';
    out[2] = 'S';
    out[3] = ' ';
    put(4, 124); // header size
    put(8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8); // caps, height, width, pixel format, pitch
    put(12, static_cast<std::uint32_t>(c.height));
    put(16, static_cast<std::uint32_t>(c.width));
    // Rows are packed with no padding, so the pitch is exactly three bytes per pixel.
    put(20, static_cast<std::uint32_t>(c.width * 3)); // pitch
    put(76, 32); // pixel format size
    put(80, 0x40); // RGB
    put(88, 24); // bits per pixel
    put(92, 0x00FF0000); // red mask
    put(96, 0x0000FF00); // green mask
    put(100, 0x000000FF); // blue mask
    put(108, 0x1000); // texture
    // Bytes are written as B, G, R to match the masks above.
    for (std::size_t i = 0; i < c.rgb.size(); i += 3) {
        out.push_back(c.rgb[i + 2]);
        out.push_back(c.rgb[i + 1]);
        out.push_back(c.rgb[i]);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Both the write and the close must succeed; an fopen failure returns false with no message of
    // its own.
    return std::fclose(file) == 0 && ok;
}

bool writeJpeg(const std::string& path, const Canvas& c)
{
    std::string error;
    // On failure the codec fills error, which is printed with the path.
    if (Murvane_nsp::writeJpegFile(path.c_str(), c.rgb.data(), c.width, c.height, 88, error))
        return true;
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // The folder is not created here; it must already exist.
    const std::string folder = argc > 1 ? argv[1] : "data";
    bool ok = writeDds(folder + "/cement.dds", drawCement(256));
    // The write is called before && ok is evaluated, so every picture is attempted even after an
    // earlier failure.
    ok = writeJpeg(folder + "/stones_512x512.jpg", drawStones(512, 6)) && ok;
    ok = writeJpeg(folder + "/smiley.jpg", drawSmiley(128)) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_data_images: could not write every picture into %s\n", folder.c_str());
        return 1;
    }
    std::printf("make_data_images: wrote cement.dds, stones_512x512.jpg and smiley.jpg into %s\n", folder.c_str());
    return 0;
}
