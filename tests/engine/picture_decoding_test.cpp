// Our DDS reader and the JPEG codec: formats, channel masks, block
// compression, and damaged input that must fail cleanly.
#include "engine/codepage_1252.h"
#include "engine/dds_reader.h"
#include "engine/jpeg_codec.h"
#include "engine/texture_mgr.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

using namespace Murvane_nsp;

namespace {

// Writes value little-endian, lowest byte first, so 124 becomes 7C 00 00 00. The vector must
// already hold offset + 4 bytes.
void put32(std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A DDS header for a width x height picture; fourCC or bit count with masks.
std::vector<std::uint8_t> ddsHeader(int width, int height, const char* fourCC, std::uint32_t bits = 0, std::uint32_t r = 0,
    std::uint32_t g = 0, std::uint32_t b = 0, std::uint32_t a = 0)
{
    // The 128 bytes are the 4-byte magic plus the 124-byte DDS header, whose size field sits at
    // offset 4. Height is at 12, width at 16, and the 32-byte pixel format starts at 76.
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 'D', out[1] = 'D', out[2] = 'S', out[3] = ' ';
    put32(out, 4, 124);
    put32(out, 12, static_cast<std::uint32_t>(height));
    put32(out, 16, static_cast<std::uint32_t>(width));
    put32(out, 76, 32);
    if (fourCC) {
        // Pixel format flag 0x4 marks a fourCC compression code, copied as four bytes at offset
        // 84.
        put32(out, 80, 0x4);
        std::copy_n(fourCC, 4, &out[84]);
    } else {
        // Flag 0x40 marks uncompressed RGB data, described by a bit count at 88 and channel masks
        // at 92 to 104. Flag 0x1 is added only when an alpha mask is given.
        put32(out, 80, 0x40 | (a ? 0x1u : 0u));
        put32(out, 88, bits);
        put32(out, 92, r);
        put32(out, 96, g);
        put32(out, 100, b);
        put32(out, 104, a);
    }
    return out;
}

// Returns the four RGBA bytes of texel (x, y). The row is widened to size_t before the multiply so
// that large images do not overflow int.
const std::uint8_t* pixel(const mvImage& image, int x, int y) { return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4]; }

} // namespace

TEST(DdsReader, Uncompressed24BitWithMasks)
{
    // Each pixel is read as a little-endian 24-bit value: bytes 30 20 10 make 0x102030, so the
    // masks yield red 0x10, green 0x20 and blue 0x30. With no alpha mask, alpha reads 255.
    auto file = ddsHeader(2, 1, nullptr, 24, 0xFF0000, 0x00FF00, 0x0000FF);
    file.insert(file.end(), {0x30, 0x20, 0x10, 0x03, 0x02, 0x01}); // B G R per pixel
    mvImage image;
    std::string error;
    ASSERT_TRUE(decodeDds(file.data(), file.size(), image, error)) << error;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(pixel(image, 0, 0)[0], 0x10);
    EXPECT_EQ(pixel(image, 0, 0)[1], 0x20);
    EXPECT_EQ(pixel(image, 0, 0)[2], 0x30);
    EXPECT_EQ(pixel(image, 0, 0)[3], 255);
    EXPECT_EQ(pixel(image, 1, 0)[0], 0x01);
}

TEST(DdsReader, Uncompressed32BitWithAlphaAndFiveBitMasksScaleUp)
{
    // The four bytes form 0x7FC08040, so the masks give red 0xC0, green 0x80, blue 0x40 and alpha
    // 0x7F.
    auto file = ddsHeader(1, 1, nullptr, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    file.insert(file.end(), {0x40, 0x80, 0xC0, 0x7F});
    mvImage image;
    std::string error;
    ASSERT_TRUE(decodeDds(file.data(), file.size(), image, error)) << error;
    EXPECT_EQ(pixel(image, 0, 0)[0], 0xC0);
    EXPECT_EQ(pixel(image, 0, 0)[2], 0x40);
    EXPECT_EQ(pixel(image, 0, 0)[3], 0x7F);
}

TEST(DdsReader, Dxt1OpaqueAndTransparentModes)
{
    // Block 1: c0 = pure red > c1 = pure blue, indices 0,1,2,3 on the first row.
    // Block 2: c0 < c1, index 3 = transparent black.
    auto file = ddsHeader(8, 4, "DXT1");
    // An 8 x 4 picture is two 4 x 4 blocks of 8 bytes each, left block first, so x = 4 is the
    // first texel of the second block.
    file.insert(file.end(), {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00});
    file.insert(file.end(), {0x1F, 0x00, 0x00, 0xF8, 0x03, 0x00, 0x00, 0x00});
    mvImage image;
    std::string error;
    ASSERT_TRUE(decodeDds(file.data(), file.size(), image, error)) << error;
    const std::uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    EXPECT_TRUE(std::equal(red, red + 4, pixel(image, 0, 0)));
    EXPECT_TRUE(std::equal(blue, blue + 4, pixel(image, 1, 0)));
    EXPECT_EQ(pixel(image, 2, 0)[0], 170); // two thirds red
    EXPECT_EQ(pixel(image, 3, 0)[2], 170); // two thirds blue
    EXPECT_EQ(pixel(image, 4, 0)[3], 0); // transparent
    EXPECT_EQ(pixel(image, 5, 0)[3], 255);
}

TEST(DdsReader, Dxt3AndDxt5Alpha)
{
    auto dxt3 = ddsHeader(4, 4, "DXT3");
    // A DXT3 block is 16 bytes: 8 bytes of explicit alpha followed by an 8-byte colour block.
    std::vector<std::uint8_t> block3 = {0xF0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    dxt3.insert(dxt3.end(), block3.begin(), block3.end());
    mvImage image;
    std::string error;
    ASSERT_TRUE(decodeDds(dxt3.data(), dxt3.size(), image, error)) << error;
    EXPECT_EQ(pixel(image, 0, 0)[3], 0);
    EXPECT_EQ(pixel(image, 1, 0)[3], 255);
    // A texel with alpha 0 still keeps its colour; the colour is not zeroed.
    EXPECT_EQ(pixel(image, 0, 0)[0], 255);

    auto dxt5 = ddsHeader(4, 4, "DXT5");
    // alpha0 = 255, alpha1 = 0; texel 0 index 0 (255), texel 1 index 1 (0), texel 2 index 2 (6/7 * 255).
    std::vector<std::uint8_t> block5 = {255, 0, 0x88, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    dxt5.insert(dxt5.end(), block5.begin(), block5.end());
    ASSERT_TRUE(decodeDds(dxt5.data(), dxt5.size(), image, error)) << error;
    EXPECT_EQ(pixel(image, 0, 0)[3], 255);
    EXPECT_EQ(pixel(image, 1, 0)[3], 0);
    // 6/7 of 255 is 218.57, and the expected 218 shows the weighted alpha is truncated, not
    // rounded.
    EXPECT_EQ(pixel(image, 2, 0)[3], 218);
}

TEST(DdsReader, DamagedFilesFailWithAReason)
{
    auto good = ddsHeader(4, 4, "DXT1");
    // This is 128 header bytes plus exactly one 8-byte DXT1 block, the size a 4 x 4 picture needs;
    // the truncated case drops its last byte.
    good.resize(128 + 8);
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"wrong magic", std::vector<std::uint8_t>(200, 'x')},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 128)},
        {"truncated blocks", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"unknown compression", ddsHeader(4, 4, "ATI2")},
        {"zero size", ddsHeader(0, 4, "DXT1")},
        {"16-bit pixels", ddsHeader(1, 1, nullptr, 16, 0xF800, 0x07E0, 0x001F)},
        {"huge", ddsHeader(70000, 70000, "DXT1")},
    };
    // Every case must return false, give a non-empty reason and leave the image empty.
    for (auto& c : cases) {
        mvImage image;
        std::string error;
        EXPECT_FALSE(decodeDds(c.bytes.data(), c.bytes.size(), image, error)) << c.label;
        EXPECT_FALSE(error.empty()) << c.label;
        EXPECT_TRUE(image.empty()) << c.label;
    }
}

TEST(JpegCodec, WrittenFileDecodesAndDamagedCopiesFail)
{
    const int w = 64, h = 32;
    // Red rises by 4 per column and green by 8 per row, so both are 160 at (40, 20). The tolerance
    // of 8 allows for lossy coding at quality 95.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            p[0] = static_cast<std::uint8_t>(x * 4), p[1] = static_cast<std::uint8_t>(y * 8), p[2] = 100;
        }
    // mkstemp fills in the XXXXXX to make a unique file. The descriptor is closed at once because
    // writeJpegFile opens the path by name.
    char path[] = "/tmp/cascadium_jpeg_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::string error;
    ASSERT_TRUE(writeJpegFile(path, rgb.data(), w, h, 95, error)) << error;
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The file is removed as soon as its bytes are in memory, before any assertion that could end
    // the test early.
    std::remove(path);

    mvImage image;
    ASSERT_TRUE(decodeJpeg(bytes.data(), bytes.size(), image, error)) << error;
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    EXPECT_NEAR(pixel(image, 40, 20)[0], 160, 8);
    EXPECT_NEAR(pixel(image, 40, 20)[1], 160, 8);

    // The truncated copy keeps the first half. The corrupt copy keeps the first 20 bytes and
    // overwrites the rest with 0x11, so both still start like the real file.
    std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    std::vector<std::uint8_t> corrupt = bytes;
    std::fill(corrupt.begin() + 20, corrupt.end(), 0x11);
    for (const auto* damaged : {&truncated, &corrupt}) {
        mvImage out;
        EXPECT_FALSE(decodeJpeg(damaged->data(), damaged->size(), out, error));
        EXPECT_TRUE(out.empty());
    }
    // A file cannot be created in a directory that does not exist, so the write must report
    // failure.
    EXPECT_FALSE(writeJpegFile("/nonexistent-dir/x.jpg", rgb.data(), w, h, 95, error));
}

TEST(Pictures, FormatIsToldByTheContentNotTheName)
{
    mvImage image;
    std::string error;
    const unsigned char gif[] = "GIF89a....";
    // sizeof counts the terminating null, so 11 bytes are passed. The content matches neither
    // format, which is all the decoder looks at.
    EXPECT_FALSE(decodePicture(gif, sizeof gif, image, error));
    EXPECT_EQ(error, "neither a JPEG nor a DDS picture");
}

TEST(Codepage1252, HighControlsMapToTheirSymbolsAndTheRestIsLatin1)
{
    // Bytes 0x80 to 0x9F hold the code page's extra symbols, such as the euro and trade mark
    // signs. Unassigned ones such as 0x81 give 0, and the other bytes tested keep their Latin-1
    // value.
    EXPECT_EQ(codepage1252ToUnicode(0xB0), U'\u00B0');
    EXPECT_EQ(codepage1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(codepage1252ToUnicode(0x99), U'\u2122');
    EXPECT_EQ(codepage1252ToUnicode(0x81), 0u);
    EXPECT_EQ(codepage1252ToUnicode('A'), U'A');
    EXPECT_EQ(codepage1252ToUnicode(0xE9), U'\u00E9');
}
