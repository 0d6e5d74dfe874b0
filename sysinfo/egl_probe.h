// The OpenGL probe without a display server: an EGL display of its own
// (Mesa's surfaceless platform, else the first EGL device), a small pbuffer
// and a desktop-OpenGL context, used once to read what the GLX probe reads.
// The context is made current only while it is read.
#pragma once

#include <memory>

#include "sysinfo/glx_probe.h"

namespace Kestrixnm {

class EglProbeContext {
public:
    EglProbeContext();
    ~EglProbeContext();
    EglProbeContext(const EglProbeContext&) = delete;
    EglProbeContext& operator=(const EglProbeContext&) = delete;

    // Lists the multisample modes of the pbuffer configurations, makes the
    // context and reads the driver. False when EGL has no display, no fitting
    // configuration or no OpenGL context; what was read until then stays in
    // result. The request's display name and position do not apply.
    bool create(const GlProbeRequest& request, GlProbeResult& result);
    void release();
    bool ready() const;

    struct EglState;

private:
    std::unique_ptr<EglState> egl_;
};

} // namespace Kestrixnm
