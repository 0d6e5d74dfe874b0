// DDS decoding: header checks, block decompression and masked channels.
#include "engine/dds_reader.h"

#include <bit>
#include <cstring>

namespace Murvane_nsp {

namespace {

// The 4-byte "DDS " magic plus the 124-byte header; pixel data starts at this offset.
constexpr std::size_t kHeaderSize = 128; // magic + 124-byte header
// DDS pixel-format flags tested in pfFlags: FourCC compression, RGB masks and the alpha mask.
constexpr std::uint32_t kPixelFormatFourCC = 0x4;
constexpr std::uint32_t kPixelFormatRgb = 0x40;
constexpr std::uint32_t kPixelFormatAlpha = 0x1;
// Caps each side, bounding an allocation at 16384 * 16384 * 4 = 1,073,741,824 bytes.
constexpr int kMaxSide = 16384;

// Little-endian read. The top byte is widened before the shift, so a byte of 0x80 or more is not
// shifted into an int's sign bit.
std::uint32_t readU32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }

// Packs the four characters in the same order, so fourCC("DXT1") equals the header's code field
// read with readU32.
std::uint32_t fourCC(const char* code) { return readU32(reinterpret_cast<const std::uint8_t*>(code)); }

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Scales 5- and 6-bit fields to 0..255 with truncating division: red 31 gives 255, red 16 gives
// 4080/31 = 131.
Rgba expand565(std::uint16_t c)
{
    auto r = static_cast<std::uint8_t>(((c >> 11) & 31) * 255 / 31);
    auto g = static_cast<std::uint8_t>(((c >> 5) & 63) * 255 / 63);
    auto b = static_cast<std::uint8_t>((c & 31) * 255 / 31);
    return {r, g, b, 255};
}

// Truncating weighted average; mix(255, 0, 2, 1, 3) = 510/3 = 170.
std::uint8_t mix(int a, int b, int wa, int wb, int total) { return static_cast<std::uint8_t>((a * wa + b * wb) / total); }

// Colour block of 8 bytes; DXT1 allows the 3-colour + transparent mode.
void decodeColourBlock(const std::uint8_t* block, bool allowTransparent, Rgba out[16])
{
    std::uint16_t c0 = static_cast<std::uint16_t>(block[0] | (block[1] << 8));
    std::uint16_t c1 = static_cast<std::uint16_t>(block[2] | (block[3] << 8));
    Rgba palette[4] = {expand565(c0), expand565(c1), {}, {}};
    // Four-colour mode when c0 > c1 or when transparency is not allowed, adding the two
    // thirds-blends. Otherwise index 2 is the midpoint and index 3 is transparent black.
    if (c0 > c1 || !allowTransparent) {
        palette[2] = {mix(palette[0].r, palette[1].r, 2, 1, 3), mix(palette[0].g, palette[1].g, 2, 1, 3),
            mix(palette[0].b, palette[1].b, 2, 1, 3), 255};
        palette[3] = {mix(palette[0].r, palette[1].r, 1, 2, 3), mix(palette[0].g, palette[1].g, 1, 2, 3),
            mix(palette[0].b, palette[1].b, 1, 2, 3), 255};
    } else {
        palette[2] = {mix(palette[0].r, palette[1].r, 1, 1, 2), mix(palette[0].g, palette[1].g, 1, 1, 2),
            mix(palette[0].b, palette[1].b, 1, 1, 2), 255};
        palette[3] = {0, 0, 0, 0};
    }
    // Two bits per texel from a little-endian word: texel 0 in the lowest bits, four texels per
    // row.
    std::uint32_t indices = readU32(block + 4);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(indices >> (2 * i)) & 3];
}

void decodeExplicitAlpha(const std::uint8_t* block, Rgba out[16])
{
    for (int i = 0; i < 16; ++i) {
        // Four bits per texel, low nibble first; times 17 maps 15 to 255 and 8 to 136.
        int nibble = (block[i / 2] >> ((i % 2) * 4)) & 15;
        out[i].a = static_cast<std::uint8_t>(nibble * 17);
    }
}

void decodeInterpolatedAlpha(const std::uint8_t* block, Rgba out[16])
{
    int a0 = block[0], a1 = block[1];
    int values[8] = {a0, a1};
    // When a0 > a1 there are six blends between a0 and a1; otherwise four blends plus fixed 0 and
    // 255. For a0=255 and a1=0, values[2] = 6*255/7 = 218.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i)
            values[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i < 5; ++i)
            values[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    // The 48 bits of 3-bit indices are gathered into one word; texel i sits at bit 3*i.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i].a = static_cast<std::uint8_t>(values[(bits >> (3 * i)) & 7]);
}

enum class BlockFormat { Dxt1, Dxt3, Dxt5 };

void decodeBlocks(const std::uint8_t* src, BlockFormat format, mvImage& image)
{
    // DXT1 blocks are 8 colour bytes. DXT3/DXT5 blocks are 16 bytes: alpha in the first 8 bytes
    // and colour in the last 8.
    const int blockBytes = format == BlockFormat::Dxt1 ? 8 : 16;
    // Rounds up to whole blocks: a width of 5 needs 2 block columns.
    const int blocksWide = (image.width + 3) / 4;
    const int blocksHigh = (image.height + 3) / 4;
    for (int by = 0; by < blocksHigh; ++by)
        for (int bx = 0; bx < blocksWide; ++bx) {
            const std::uint8_t* block = src + (static_cast<std::size_t>(by) * blocksWide + bx) * blockBytes;
            Rgba texels[16];
            // Only DXT1 may use the transparent mode. In DXT3 and DXT5 the colour block's alpha of
            // 255 is then overwritten by the alpha decoder.
            decodeColourBlock(format == BlockFormat::Dxt1 ? block : block + 8, format == BlockFormat::Dxt1, texels);
            if (format == BlockFormat::Dxt3)
                decodeExplicitAlpha(block, texels);
            else if (format == BlockFormat::Dxt5)
                decodeInterpolatedAlpha(block, texels);
            for (int i = 0; i < 16; ++i) {
                int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Texels of edge blocks that fall beyond the image are dropped.
                if (x >= image.width || y >= image.height)
                    continue;
                std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
                p[0] = texels[i].r;
                p[1] = texels[i].g;
                p[2] = texels[i].b;
                p[3] = texels[i].a;
            }
        }
}

// Value of the channel selected by mask, scaled to 8 bits; `fallback` when absent.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask, std::uint8_t fallback)
{
    // A zero mask returns the fallback: 0 for colour channels, 255 (opaque) for alpha.
    if (mask == 0)
        return fallback;
    // Shifts the field down and scales by its largest value: mask 0xF800 gives shift 11 and max
    // 31, so a field of 31 becomes 255.
    int shift = std::countr_zero(mask);
    std::uint32_t max = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

} // namespace

bool decodeDds(const std::uint8_t* data, std::size_t size, mvImage& image, std::string& error)
{
    // Needs the magic and a complete header before any field is read.
    if (!data || size < kHeaderSize || std::memcmp(data, "DDS ", 4) != 0) {
        error = "not a DDS file";
        return false;
    }
    const std::uint8_t* header = data + 4;
    // The header's own size field must be 124 and the pixel-format size field must be 32.
    if (readU32(header) != 124 || readU32(header + 72) != 32) {
        error = "DDS header size invalid";
        return false;
    }
    // The header stores the height before the width.
    std::uint32_t height = readU32(header + 8);
    std::uint32_t width = readU32(header + 12);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        error = "DDS size out of range";
        return false;
    }
    const std::uint8_t* pf = header + 72;
    std::uint32_t pfFlags = readU32(pf + 4);
    const std::uint8_t* body = data + kHeaderSize;
    // Cannot wrap: size is at least kHeaderSize here.
    std::size_t bodySize = size - kHeaderSize;

    // The picture is allocated only once the data has been found long
    // enough for it: a short file cannot ask for a gigabyte.
    mvImage decoded;
    decoded.width = static_cast<int>(width);
    decoded.height = static_cast<int>(height);
    // Zero-filled allocation, called only after the body has been found long enough.
    const auto allocate = [&decoded] { decoded.rgba.assign(static_cast<std::size_t>(decoded.width) * decoded.height * 4, 0); };

    if (pfFlags & kPixelFormatFourCC) {
        std::uint32_t code = readU32(pf + 8);
        BlockFormat format;
        if (code == fourCC("DXT1"))
            format = BlockFormat::Dxt1;
        else if (code == fourCC("DXT3"))
            format = BlockFormat::Dxt3;
        else if (code == fourCC("DXT5"))
            format = BlockFormat::Dxt5;
        else {
            error = "unsupported DDS compression";
            return false;
        }
        std::size_t blockBytes = format == BlockFormat::Dxt1 ? 8 : 16;
        // Partial blocks count whole: a 5 x 5 DXT1 image needs 2 * 2 * 8 = 32 bytes.
        std::size_t needed = static_cast<std::size_t>((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
        if (bodySize < needed) {
            error = "DDS data truncated";
            return false;
        }
        allocate();
        decodeBlocks(body, format, decoded);
    } else if (pfFlags & kPixelFormatRgb) {
        std::uint32_t bits = readU32(pf + 12);
        if (bits != 24 && bits != 32) {
            error = "unsupported DDS bit depth";
            return false;
        }
        std::uint32_t rMask = readU32(pf + 16), gMask = readU32(pf + 20), bMask = readU32(pf + 24);
        // The alpha mask is used only when the alpha flag is set; otherwise alpha falls back to
        // 255.
        std::uint32_t aMask = (pfFlags & kPixelFormatAlpha) ? readU32(pf + 28) : 0;
        std::size_t bytesPerPixel = bits / 8;
        std::size_t needed = static_cast<std::size_t>(width) * height * bytesPerPixel;
        if (bodySize < needed) {
            error = "DDS data truncated";
            return false;
        }
        allocate();
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
            const std::uint8_t* p = body + i * bytesPerPixel;
            // A 24-bit pixel leaves the top byte 0.
            std::uint32_t pixel = p[0] | (p[1] << 8) | (p[2] << 16) | (bytesPerPixel == 4 ? static_cast<std::uint32_t>(p[3]) << 24 : 0);
            std::uint8_t* out = &decoded.rgba[i * 4];
            out[0] = channel(pixel, rMask, 0);
            out[1] = channel(pixel, gMask, 0);
            out[2] = channel(pixel, bMask, 0);
            out[3] = channel(pixel, aMask, 255);
        }
    } else {
        error = "unsupported DDS pixel format";
        return false;
    }
    // The caller's image is replaced only on success; every failure returns before this and leaves
    // it untouched.
    image = std::move(decoded);
    return true;
}

} // namespace Murvane_nsp
