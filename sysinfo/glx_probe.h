// The OpenGL probe on X11: a hidden window with a GLX context made on its own
// display connection, used once to read the driver's version, extensions,
// capability flags, multisample modes and limits. The context is made current
// only while it is read, so it never displaces a context of the program.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sysinfo/gl_capabilities.h"

namespace Kestrixnm {

struct GlProbeRequest {
    std::string displayName; // empty: $DISPLAY
    int x = 0, y = 0, width = 32, height = 32;
    int colourBits = 32, depthBits = 24, stencilBits = 8;
    int samples = 0; // 0: the plain default configuration
    int glMajor = 2, glMinor = 0;
    bool debugContext = false;
};

struct GlProbeResult {
    std::vector<MsaaMode> msaaModes;
    int maxSamples = 0;
    bool usedArbContext = false;
    bool versionRead = false;
    GlVersion version;
    std::string vendor, renderer, versionText;
    // PCI ids of the rendering device, when the driver reports them.
    std::optional<unsigned> rendererVendorId, rendererDeviceId;
    std::vector<std::string> extensions; // OpenGL names, then GLX names not yet listed
    int glExtensionCount = 0;
    int glxExtensionCount = 0;
    CapabilityFlags flags {};
    int maxViewportWidth = 1024;
};

// True when some listed name equals name in its first 127 characters.
bool hasExtension(const std::vector<std::string>& extensions, std::string_view name);

// Reads version, vendor, renderer, extensions (the window system's after
// OpenGL's), limits and capability flags from the context current on the
// calling thread.
void readProbeContext(const char* windowSystemExtensions, GlProbeResult& result);

class GlxProbeContext {
public:
    GlxProbeContext();
    ~GlxProbeContext();
    GlxProbeContext(const GlxProbeContext&) = delete;
    GlxProbeContext& operator=(const GlxProbeContext&) = delete;

    // Opens the display, lists the multisample modes, creates the hidden
    // window and its context and reads the driver. False when there is no X
    // display with GLX, no fitting configuration, or no context could be made
    // current, or the window size is below 1; what was read until then stays
    // in result. X errors on the probe's connection are ignored from here
    // until release.
    bool create(const GlProbeRequest& request, GlProbeResult& result);
    // Destroys the context, the window and the display connection.
    void release();
    bool ready() const;

    struct X11State; // the X and GLX handles, defined with the code

private:
    std::unique_ptr<X11State> x_;
};

} // namespace Kestrixnm
