// The OpenGL probe's rules: version reading, capability flags, MSAA modes.
#include "sysinfo/gl_capabilities.h"

namespace Kestrixnm {
namespace {

// Worked: for 2.1, atLeast(1, 3) is true because 2 > 1, and atLeast(2, 0) is true by the minor
// test.
bool atLeast(GlVersion v, int major, int minor) { return v.major > major || (v.major == major && v.minor >= minor); }

// Flags that one of a few GLEW extension flags decides.
struct ExtensionFlag {
    // Position in CapabilityFlags.
    int index;
    std::string_view anyOf[3]; // unused places stay empty
};

// A flag here is set when any of its names is found.
constexpr ExtensionFlag kExtensionFlags[] = {
    {2, {"GL_EXT_texture_filter_anisotropic"}},
    {3, {"GL_EXT_separate_specular_color"}},
    {5, {"GL_ARB_multitexture"}},
    {8, {"GL_EXT_stencil_two_side"}},
    {9, {"GL_NV_depth_clamp"}},
    {10, {"GL_ARB_texture_compression"}},
    {11, {"GL_EXT_texture_compression_s3tc"}},
    {14, {"GL_EXT_stencil_wrap"}},
    {15, {"GL_ARB_texture_non_power_of_two"}},
    {17, {"GL_ARB_shading_language_100"}},
    {18, {"GL_ARB_occlusion_query"}},
    {19, {"GL_ARB_vertex_buffer_object"}},
    {20, {"GL_EXT_framebuffer_object"}},
    {21, {"GL_NV_texture_rectangle", "GL_ARB_texture_rectangle"}},
    {22, {"GL_ARB_texture_float", "GL_ATI_texture_float", "GL_NV_float_buffer"}},
    {24, {"GL_ARB_point_sprite"}},
    {26, {"GL_ARB_pixel_buffer_object"}},
    {29, {"GL_EXT_draw_instanced", "GL_ARB_draw_instanced"}},
    {30, {"GL_EXT_texture_array"}},
    {31, {"GL_EXT_texture_buffer_object"}},
    {32, {"GL_EXT_geometry_shader4"}},
    {33, {"GL_EXT_bindable_uniform"}},
    {36, {"GL_EXT_gpu_shader4"}},
    {38, {"GL_ATI_separate_stencil"}},
};

// Flags looked up by name in the library's own extension list.
constexpr ExtensionFlag kListedFlags[] = {
    {37, {"GL_ARB_gpu_shader5"}},
    {39, {"GL_ATI_texture_compression_3dc"}},
    {41, {"GL_ARB_tessellation_shader"}},
};

bool digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<GlVersion> parseGlVersion(std::string_view versionText, int queriedMajor, int queriedMinor)
{
    // Only one-digit numbers pass: "10.0" fails because its second character is not '.'.
    if (versionText.size() < 3 || !digit(versionText[0]) || versionText[1] != '.' || !digit(versionText[2])) {
        return std::nullopt;
    }
    const int major = versionText[0] - '0';
    // Worked: "4.6.0 NVIDIA 550.54.14" with queries 4 and 6 gives 4.6 without reading the text's
    // minor; "2.1 Mesa 20.0" gives 2.1 from the characters.
    if (major >= 3) {
        return GlVersion {queriedMajor, queriedMinor};
    }
    return GlVersion {major, versionText[2] - '0'};
}

CapabilityFlags evaluateCapabilities(const CapabilityInputs& in)
{
    CapabilityFlags flags {};
    for (const ExtensionFlag& flag : kExtensionFlags) {
        for (std::string_view name : flag.anyOf) {
            // The OR keeps a flag true once any name matches; empty slots never match.
            flags[flag.index] = flags[flag.index] || (!name.empty() && in.glewHas(name));
        }
    }
    for (const ExtensionFlag& flag : kListedFlags) {
        // Only the first name of these entries is looked up.
        flags[flag.index] = in.listed(flag.anyOf[0]);
    }
    const GlVersion v = in.version;
    flags[6] = atLeast(v, 1, 3);
    flags[7] = in.glewHas("GL_ARB_texture_env_combine") && in.glewHas("GL_ARB_texture_env_dot3") && in.textureUnits >= 3;
    flags[13] = atLeast(v, 1, 4);
    flags[23] = v.major >= 2;
    flags[25] = atLeast(v, 2, 0);
    flags[27] = in.glewHas("GL_ARB_draw_buffers") && in.maxDrawBuffers > 1 && in.drawBuffersLoaded;
    flags[28] = (in.glewHas("GL_ARB_occlusion_query") && in.glewHas("GL_EXT_timer_query")) || in.listed("GL_ARB_timer_query");
    flags[42] = v.major >= 3;
    flags[43] = v.major >= 3 && v.minor >= 1;
    flags[44] = v.major >= 3 && v.minor >= 2;
    flags[45] = v.major >= 3 && v.minor >= 3;
    flags[46] = v.major >= 4;
    flags[47] = v.major >= 4 && v.minor >= 1;
    flags[48] = v.major >= 4 && v.minor >= 2;
    return flags;
}

std::vector<MsaaMode> selectMsaaModes(std::span<const FrameBufferConfig> configs, int colourBits, int depthBits, int stencilBits)
{
    std::vector<MsaaMode> modes;
    // Starting at 1 leaves out single-sample configurations.
    int best = 1;
    for (const FrameBufferConfig& c : configs) {
        // Colour, depth and stencil sizes must equal the request exactly, not merely reach it.
        const bool qualifies = c.supportsGl && c.accelerated && c.drawToWindow && c.doubleBuffered && c.rgba && c.depthBits == depthBits
            && c.stencilBits == stencilBits && c.colourBits == colourBits;
        // A mode is kept only when it beats every earlier one, so the driver's order matters:
        // samples 4, 2, 8 give modes 4 and 8, and the 2 is dropped.
        if (qualifies && c.sampleBuffers == 1 && c.samples > best) {
            modes.push_back({c.format, c.samples});
            best = c.samples;
        }
    }
    return modes;
}

int chooseMsaaFormat(std::span<const MsaaMode> modes, int samples)
{
    // -1 takes the last mode, which has the most samples; empty modes give 0.
    if (samples == -1) {
        return modes.empty() ? 0 : modes.back().format;
    }
    // Worked: modes of 2, 4 and 8 samples and a request of 3 give the 4-sample format; a request
    // of 16 gives 0.
    for (const MsaaMode& mode : modes) {
        if (mode.samples >= samples) {
            return mode.format;
        }
    }
    return 0;
}

VendorKind vendorKindFromGlVendor(std::string_view vendor)
{
    // NVIDIA is tested first and the search is case-sensitive; an upper-case "NVIDIA CORPORATION"
    // contains "ATI" inside "CORPORATION", so the order decides its kind.
    if (vendor.find("NVIDIA") != std::string_view::npos) {
        return kVendorNvidia;
    }
    if (vendor.find("ATI") != std::string_view::npos || vendor.find("AMD") != std::string_view::npos) {
        return kVendorAmd;
    }
    if (vendor.find("S3") != std::string_view::npos) {
        return kVendorS3;
    }
    if (vendor.find("Intel") != std::string_view::npos) {
        return kVendorIntel;
    }
    return kVendorOther;
}

} // namespace Kestrixnm
