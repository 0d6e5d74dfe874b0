// What the OpenGL probe concludes from what the driver reports: the version,
// the 49 capability flags, the multisample modes and the vendor kind. Pure
// rules, fed by the GLX probe (glx_probe.cpp).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sysinfo/gpu_entry.h"

namespace Kestrixnm {

constexpr int kCapabilityCount = 49;
using CapabilityFlags = std::array<bool, kCapabilityCount>;

struct GlVersion {
    int major = 1;
    int minor = 1;
};

// Major from the first character of GL_VERSION; from 3 on both numbers come
// from the integer queries, below that the minor is the third character.
// Nothing when the text does not start with "<digit>.<digit>".
std::optional<GlVersion> parseGlVersion(std::string_view versionText, int queriedMajor, int queriedMinor);

struct CapabilityInputs {
    std::function<bool(std::string_view)> glewHas; // GLEW's flag for an extension
    std::function<bool(std::string_view)> listed; // the library's own extension list
    GlVersion version;
    int textureUnits = 0;
    int maxDrawBuffers = 0;
    bool drawBuffersLoaded = false;
};

CapabilityFlags evaluateCapabilities(const CapabilityInputs& inputs);

// One frame-buffer configuration as the driver describes it.
struct FrameBufferConfig {
    int format = 0;
    bool supportsGl = false, accelerated = false, drawToWindow = false, doubleBuffered = false, rgba = false;
    int colourBits = 0, depthBits = 0, stencilBits = 0, sampleBuffers = 0, samples = 0;
};

struct MsaaMode {
    int format = 0;
    int samples = 0;
};

// Qualifying multisampled configurations with strictly increasing samples.
std::vector<MsaaMode> selectMsaaModes(std::span<const FrameBufferConfig> configs, int colourBits, int depthBits, int stencilBits);

// -1 asks for the most samples; otherwise the first mode with at least the
// asked samples. 0 when there is none.
int chooseMsaaFormat(std::span<const MsaaMode> modes, int samples);

// The vendor kind named by a GL_VENDOR text.
VendorKind vendorKindFromGlVendor(std::string_view vendor);

} // namespace Kestrixnm
