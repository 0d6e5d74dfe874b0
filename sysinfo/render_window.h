// RenderWindow: owns one HardwareInfo and the OpenGL probe context made for it.
#pragma once

#include <memory>
#include <vector>

#include "sysinfo/egl_probe.h"
#include "sysinfo/glx_probe.h"
#include "sysinfo/gpu_backend.h"
#include "sysinfo/hardware_info.h"
#include "sysinfo/system_roots.h"

namespace Kestrixnm {

class RenderWindow {
public:
    explicit RenderWindow(int sequenceNumber);
    virtual ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // Detects the hardware (the backends list their GPUs into gpus), makes
    // the probe context when a major version above 0 is asked for (on the
    // display the roots name, whatever the request says; through EGL when
    // neither the roots nor $DISPLAY name one), then finds the primary
    // adapter, the one the OpenGL driver renders on.
    // A context that cannot be made leaves the OpenGL defaults; detection
    // still succeeds.
    bool initialise(
        const SystemRoots& roots, std::vector<std::unique_ptr<GpuBackend>>& backends, GpuList& gpus, const GlProbeRequest& request);
    bool releaseContext();

    HardwareInfo& info() { return info_; }
    const HardwareInfo& info() const { return info_; }
    int sequenceNumber() const { return sequenceNumber_; }
    bool usedArbContext() const { return usedArbContext_; }

private:
    int sequenceNumber_;
    HardwareInfo info_;
    bool usedArbContext_ = false;
    int glMajor_ = 2, glMinor_ = 0;
    GlxProbeContext context_;
    EglProbeContext eglContext_; // used when no X display is named
};

} // namespace Kestrixnm
