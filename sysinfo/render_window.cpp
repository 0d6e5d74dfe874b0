// Detection and probe context of one RenderWindow.
#include "sysinfo/render_window.h"

#include "sysinfo/hardware_detection.h"

#include <cstdlib>

namespace Kestrixnm {

namespace {

// True only when the roots name no display and DISPLAY is unset or empty; initialise then probes
// through EGL instead of GLX.
bool noXDisplayNamed(const SystemRoots& roots)
{
    const char* display = std::getenv("DISPLAY");
    return roots.displayName.empty() && (display == nullptr || *display == '\0');
}

} // namespace

RenderWindow::RenderWindow(int sequenceNumber)
    : sequenceNumber_(sequenceNumber)
{ }

RenderWindow::~RenderWindow() { releaseContext(); }

bool RenderWindow::initialise(
    const SystemRoots& roots, std::vector<std::unique_ptr<GpuBackend>>& backends, GpuList& gpus, const GlProbeRequest& request)
{
    // OpenGL 1.1 and a 1024 viewport are set before anything else, so they stand when no probe
    // context is made.
    info_.glMajor = 1;
    info_.glMinor = 1;
    info_.maxViewportWidth = 1024;
    detectSystem(info_, roots);
    for (const auto& backend : backends) {
        const std::size_t listed = gpus.size();
        backend->detect(gpus);
        // Only the entries this backend appended, from index listed on, get their driver info, so
        // GPUs from earlier backends are not read again.
        for (std::size_t i = listed; i < gpus.size(); ++i) {
            readGpuDriverInfo(*gpus[i], roots);
        }
        // With several NVIDIA backends, the last one's version is kept.
        if (backend->source() == kGpuSourceNvidia) {
            info_.nvidiaDriverVersion = backend->driverVersion();
        }
    }

    glMajor_ = request.glMajor;
    glMinor_ = request.glMinor;
    // The requested framebuffer sizes are recorded even when no probe runs.
    info_.colourBits = request.colourBits;
    info_.depthBits = request.depthBits;
    info_.stencilBits = request.stencilBits;
    info_.samples = request.samples;
    GlProbeResult result;
    if (request.glMajor > 0) {
        GlProbeRequest probe = request;
        probe.displayName = roots.displayName;
        info_.contextReady = noXDisplayNamed(roots) ? eglContext_.create(probe, result) : context_.create(probe, result);
        usedArbContext_ = result.usedArbContext;
    }
    // The adapter is chosen once the driver has said which device renders.
    findPrimaryAdapter(info_, roots, rendererIds(result));
    if (request.glMajor > 0) {
        applyGlProbe(info_, result);
    }
    // Linux names the kernel driver with or without a context.
    readPrimaryDriverInfo(info_, roots);
    // Always true; a failed probe shows only in contextReady.
    return true;
}

bool RenderWindow::releaseContext()
{
    context_.release();
    // Both contexts are released whichever one was made, and the destructor runs this again.
    eglContext_.release();
    info_.contextReady = false;
    return true;
}

} // namespace Kestrixnm
