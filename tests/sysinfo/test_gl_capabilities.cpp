// The OpenGL probe's rules: version reading, the capability flags, the MSAA
// modes and the vendor kind from the OpenGL vendor.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sysinfo/gl_capabilities.h"

namespace Kestrixnm {
namespace {

// The sets are captured by value because the returned inputs outlive this call's arguments. Each
// lookup then just tests membership of the name in its set.
CapabilityInputs inputsWith(std::set<std::string> glew, std::set<std::string> listed, GlVersion version)
{
    CapabilityInputs in;
    in.glewHas = [glew](std::string_view name) { return glew.count(std::string(name)) > 0; };
    in.listed = [listed](std::string_view name) { return listed.count(std::string(name)) > 0; };
    in.version = version;
    return in;
}

// Turns the flag array into the set of indices that are set, checking every index below
// kCapabilityCount, so one comparison covers all flags.
std::set<int> setFlags(const CapabilityFlags& flags)
{
    std::set<int> set;
    for (int i = 0; i < kCapabilityCount; ++i) {
        if (flags[static_cast<std::size_t>(i)]) {
            set.insert(i);
        }
    }
    return set;
}

TEST(GlCapabilities, VersionFlagsOfOpenGl41)
{
    const auto flags = setFlags(evaluateCapabilities(inputsWith({}, {}, {4, 1})));
    // With no extensions at all, version 4.1 alone sets these eight flags.
    EXPECT_EQ(flags, (std::set<int> {6, 13, 23, 25, 42, 43, 46, 47}));
}

TEST(GlCapabilities, VersionFlagsOfOlderVersions)
{
    // Version 1.1 sets no flag, and 1.4 sets only 6 and 13. Version 3.3 sets 44 and 45, which 4.1
    // does not, while 4.1 sets 46 and 47 instead.
    EXPECT_EQ(setFlags(evaluateCapabilities(inputsWith({}, {}, {1, 1}))), std::set<int> {});
    EXPECT_EQ(setFlags(evaluateCapabilities(inputsWith({}, {}, {1, 4}))), (std::set<int> {6, 13}));
    EXPECT_EQ(setFlags(evaluateCapabilities(inputsWith({}, {}, {3, 3}))), (std::set<int> {6, 13, 23, 25, 42, 43, 44, 45}));
}

TEST(GlCapabilities, ExtensionFlags)
{
    // Some flags come from the GLEW query and others only from the listed extension string, so
    // each case feeds exactly one of the two sources.
    const struct {
        std::set<std::string> glew;
        std::set<std::string> listed;
        std::set<int> expected;
    } cases[] = {
        {{"GL_ATI_texture_float"}, {}, {22}},
        {{"GL_NV_texture_rectangle"}, {}, {21}},
        {{"GL_ARB_point_sprite", "GL_EXT_gpu_shader4"}, {}, {24, 36}},
        {{"GL_ARB_occlusion_query", "GL_EXT_timer_query"}, {}, {18, 28}},
        {{}, {"GL_ARB_timer_query", "GL_ARB_gpu_shader5", "GL_ARB_tessellation_shader"}, {28, 37, 41}},
        {{}, {"GL_ATI_texture_compression_3dc"}, {39}},
        // GLEW decides the unquoted names: the list alone does not set them.
        {{}, {"GL_ARB_point_sprite"}, {}},
    };
    for (const auto& c : cases) {
        // Version 1.1 is used because it sets no version flags, so only extension-driven flags can
        // appear.
        EXPECT_EQ(setFlags(evaluateCapabilities(inputsWith(c.glew, c.listed, {1, 1}))), c.expected);
    }
}

TEST(GlCapabilities, FlagsThatNeedLimitsToo)
{
    // Flag 7 needs both combine extensions and enough texture units: 2 units are too few and 4 are
    // enough.
    auto combine = inputsWith({"GL_ARB_texture_env_combine", "GL_ARB_texture_env_dot3"}, {}, {1, 1});
    combine.textureUnits = 2;
    EXPECT_FALSE(evaluateCapabilities(combine)[7]);
    combine.textureUnits = 4;
    EXPECT_TRUE(evaluateCapabilities(combine)[7]);

    // Flag 27 needs the extension, its entry points marked as loaded, and more than one draw
    // buffer. With 8 draw buffers it stays false until drawBuffersLoaded is true, and with 1
    // buffer it is false again.
    auto drawBuffers = inputsWith({"GL_ARB_draw_buffers"}, {}, {1, 1});
    drawBuffers.maxDrawBuffers = 8;
    EXPECT_FALSE(evaluateCapabilities(drawBuffers)[27]);
    drawBuffers.drawBuffersLoaded = true;
    EXPECT_TRUE(evaluateCapabilities(drawBuffers)[27]);
    drawBuffers.maxDrawBuffers = 1;
    EXPECT_FALSE(evaluateCapabilities(drawBuffers)[27]);
}

TEST(GlCapabilities, ParsesTheVersionText)
{
    // The major and minor numbers are read from the start of the text, and anything after them,
    // such as the Mesa part, is ignored.
    EXPECT_EQ(parseGlVersion("2.1 Mesa 7.0", 0, 0)->minor, 1);
    EXPECT_EQ(parseGlVersion("2.1 Mesa 7.0", 0, 0)->major, 2);
    const auto modern = parseGlVersion("4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5);
    EXPECT_EQ(modern->major, 4);
    EXPECT_EQ(modern->minor, 5);
    // Empty text, a missing minor number, or text that does not start with a digit gives no
    // version. "OpenGL ES 3.2" fails even though the other arguments are 3 and 2.
    EXPECT_FALSE(parseGlVersion("", 0, 0).has_value());
    EXPECT_FALSE(parseGlVersion("2", 0, 0).has_value());
    EXPECT_FALSE(parseGlVersion("OpenGL ES 3.2", 3, 2).has_value());
}

FrameBufferConfig qualifying(int format, int samples)
{
    // Builds a config that meets every requirement at 32 colour, 24 depth and 8 stencil bits. A
    // sample buffer is present only when samples is above zero.
    FrameBufferConfig c;
    c.format = format;
    c.supportsGl = c.accelerated = c.drawToWindow = c.doubleBuffered = c.rgba = true;
    c.colourBits = 32;
    c.depthBits = 24;
    c.stencilBits = 8;
    c.sampleBuffers = samples > 0 ? 1 : 0;
    c.samples = samples;
    return c;
}

TEST(GlCapabilities, MsaaModesHaveStrictlyIncreasingSamples)
{
    // The zero-sample config and the three flawed 16-sample configs (unaccelerated, 16-bit depth,
    // no sample buffer) are all dropped. Formats 12 and 14 both offer 4 samples, but only one
    // 4-sample mode is kept, which leaves 2, 4 and 8.
    std::vector<FrameBufferConfig> configs
        = {qualifying(10, 0), qualifying(11, 2), qualifying(12, 4), qualifying(13, 8), qualifying(14, 4)};
    FrameBufferConfig slow = qualifying(15, 16);
    slow.accelerated = false;
    FrameBufferConfig shallow = qualifying(16, 16);
    shallow.depthBits = 16;
    FrameBufferConfig noBuffer = qualifying(17, 16);
    noBuffer.sampleBuffers = 0;
    configs.insert(configs.end(), {slow, shallow, noBuffer});

    const auto modes = selectMsaaModes(configs, 32, 24, 8);
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[0].samples, 2);
    EXPECT_EQ(modes[1].samples, 4);
    EXPECT_EQ(modes[2].samples, 8);
    EXPECT_EQ(modes[2].format, 13);

    // The choice is the smallest mode with at least the requested samples. A request of 6 picks
    // the 8-sample format 13, and 2 picks format 11. 16 exceeds every mode and gives 0, a negative
    // request takes the largest mode, and an empty list gives 0.
    EXPECT_EQ(chooseMsaaFormat(modes, 6), 13);
    EXPECT_EQ(chooseMsaaFormat(modes, 2), 11);
    EXPECT_EQ(chooseMsaaFormat(modes, 16), 0);
    EXPECT_EQ(chooseMsaaFormat(modes, -1), 13);
    EXPECT_EQ(chooseMsaaFormat({}, -1), 0);
}

TEST(GlCapabilities, VendorKindFromTheOpenGlVendor)
{
    // Both "ATI" and "AMD" vendor strings map to kVendorAmd. A string matching none of the known
    // vendors, such as Mesa's, gives kVendorOther.
    EXPECT_EQ(vendorKindFromGlVendor("NVIDIA Corporation"), kVendorNvidia);
    EXPECT_EQ(vendorKindFromGlVendor("ATI Technologies Inc."), kVendorAmd);
    EXPECT_EQ(vendorKindFromGlVendor("AMD"), kVendorAmd);
    EXPECT_EQ(vendorKindFromGlVendor("S3 Graphics"), kVendorS3);
    EXPECT_EQ(vendorKindFromGlVendor("Intel"), kVendorIntel);
    EXPECT_EQ(vendorKindFromGlVendor("Mesa/X.org"), kVendorOther);
}

} // namespace
} // namespace Kestrixnm
