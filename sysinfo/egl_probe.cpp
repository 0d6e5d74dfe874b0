// EGL side of the OpenGL probe: display, configurations, pbuffer and context;
// the reads themselves are shared with the GLX probe.
#include "sysinfo/egl_probe.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string_view>
#include <vector>

namespace Kestrixnm {

// Empty while nothing is held; release returns to exactly these values, and display ==
// EGL_NO_DISPLAY is how it tests for the empty state.
struct EglProbeContext::EglState {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace {

bool clientExtension(std::string_view name)
{
    // Client extensions are queried on EGL_NO_DISPLAY; a null list counts as none. Names are
    // compared whole, so a name that only prefixes a listed one does not match.
    const char* list = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (list == nullptr) {
        return false;
    }
    for (std::string_view rest(list); !rest.empty();) {
        const auto end = std::min(rest.find(' '), rest.size());
        if (rest.substr(0, end) == name) {
            return true;
        }
        // Clamping stops the last name, which has no trailing blank, from stepping past the end.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

// An initialised display that needs no window system: Mesa's surfaceless
// platform, else the first device that initialises (a GPU driver's EGL).
EGLDisplay openDisplay()
{
    if (clientExtension("EGL_MESA_platform_surfaceless")) {
        EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) {
            return display;
        }
    }
    if (clientExtension("EGL_EXT_device_enumeration") && clientExtension("EGL_EXT_platform_device")) {
        const auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        // Only the first 16 devices are asked for and tried.
        EGLDeviceEXT devices[16];
        EGLint count = 0;
        if (queryDevices != nullptr && queryDevices(16, devices, &count)) {
            for (EGLint i = 0; i < count; ++i) {
                EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) {
                    return display;
                }
            }
        }
    }
    return EGL_NO_DISPLAY;
}

EGLint attribute(EGLDisplay display, EGLConfig config, EGLint name)
{
    // An attribute that cannot be read counts as 0.
    EGLint value = 0;
    return eglGetConfigAttrib(display, config, name, &value) ? value : 0;
}

// EGL configurations have no double-buffer attribute: every pbuffer and
// window surface of them has a back buffer.
FrameBufferConfig describe(EGLDisplay display, EGLConfig config)
{
    FrameBufferConfig c;
    c.format = attribute(display, config, EGL_CONFIG_ID);
    c.supportsGl = (attribute(display, config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) != 0;
    c.accelerated = attribute(display, config, EGL_CONFIG_CAVEAT) != EGL_SLOW_CONFIG;
    // The pbuffer bit fills the window field, so selectMsaaModes' window test becomes a pbuffer
    // test here.
    c.drawToWindow = (attribute(display, config, EGL_SURFACE_TYPE) & EGL_PBUFFER_BIT) != 0;
    c.doubleBuffered = true;
    // Only RGB colour buffers count as RGBA; luminance buffers do not.
    c.rgba = attribute(display, config, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER;
    c.colourBits = attribute(display, config, EGL_BUFFER_SIZE);
    c.depthBits = attribute(display, config, EGL_DEPTH_SIZE);
    c.stencilBits = attribute(display, config, EGL_STENCIL_SIZE);
    c.sampleBuffers = attribute(display, config, EGL_SAMPLE_BUFFERS);
    c.samples = attribute(display, config, EGL_SAMPLES);
    return c;
}

// From the asked version with the compatibility profile (and the debug flag
// when asked) down to a context of no stated version.
EGLContext createContext(EGLDisplay display, EGLConfig config, const GlProbeRequest& request, bool& usedAttributes)
{
    usedAttributes = false;
    // Worked: a 4.6 request tries 4.6 down to 4.0 with attributes, then a plain context; a 2.1
    // request goes straight to the plain context. usedAttributes tells the caller which path
    // succeeded.
    if (request.glMajor >= 3) {
        for (int minor = request.glMinor; minor >= 0; --minor) {
            const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, request.glMajor, EGL_CONTEXT_MINOR_VERSION, minor,
                EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_CONTEXT_OPENGL_DEBUG,
                request.debugContext ? EGL_TRUE : EGL_FALSE, EGL_NONE};
            EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attribs);
            if (context != EGL_NO_CONTEXT) {
                usedAttributes = true;
                return context;
            }
        }
    }
    return eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
}

} // namespace

EglProbeContext::EglProbeContext()
    : egl_(std::make_unique<EglState>())
{ }

EglProbeContext::~EglProbeContext() { release(); }

bool EglProbeContext::ready() const { return egl_->context != EGL_NO_CONTEXT; }

bool EglProbeContext::create(const GlProbeRequest& request, GlProbeResult& result)
{
    // Releasing first lets create run again on the same object without leaking the earlier
    // display.
    release();
    EglState& e = *egl_;
    // Contexts made afterwards are for desktop OpenGL rather than EGL's default OpenGL ES; the
    // binding holds for the calling thread.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        return false;
    }
    e.display = openDisplay();
    if (e.display == EGL_NO_DISPLAY) {
        return false;
    }

    EGLint count = 0;
    // The first call counts, the second fills; the count may come back smaller, hence the resize.
    eglGetConfigs(e.display, nullptr, 0, &count);
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglGetConfigs(e.display, configs.data(), count, &count);
    configs.resize(static_cast<std::size_t>(count));
    std::vector<FrameBufferConfig> described;
    for (EGLConfig config : configs) {
        // described stays index-aligned with configs, which the format search below relies on.
        described.push_back(describe(e.display, config));
    }
    result.msaaModes = selectMsaaModes(described, request.colourBits, request.depthBits, request.stencilBits);
    // Modes rise strictly in samples, so the last holds the most.
    result.maxSamples = result.msaaModes.empty() ? 0 : result.msaaModes.back().samples;

    EGLConfig chosen = nullptr;
    // 0 samples asks for no multisampling; an unmatched request also gives 0, and both fall back
    // to the plain choice below.
    const int msaaFormat = request.samples != 0 ? chooseMsaaFormat(result.msaaModes, request.samples) : 0;
    for (std::size_t i = 0; msaaFormat != 0 && i < configs.size(); ++i) {
        if (described[i].format == msaaFormat) {
            chosen = configs[i];
        }
    }
    if (chosen == nullptr) {
        // EGL reads these sizes as minimums and ranks the matches; only the first is taken.
        const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_BUFFER_SIZE,
            request.colourBits, EGL_DEPTH_SIZE, request.depthBits, EGL_STENCIL_SIZE, request.stencilBits, EGL_NONE};
        EGLint matches = 0;
        // A failed or empty choice leaves chosen null, so no surface or context is made and the
        // check below fails.
        if (!eglChooseConfig(e.display, wanted, &chosen, 1, &matches) || matches < 1) {
            chosen = nullptr;
        }
    }
    if (chosen != nullptr) {
        const EGLint size[] = {EGL_WIDTH, request.width, EGL_HEIGHT, request.height, EGL_NONE};
        e.surface = eglCreatePbufferSurface(e.display, chosen, size);
        e.context = createContext(e.display, chosen, request, result.usedArbContext);
    }
    // The context is current only for the reads and is unbound right after, so nothing stays
    // current on this thread.
    if (e.surface != EGL_NO_SURFACE && e.context != EGL_NO_CONTEXT && eglMakeCurrent(e.display, e.surface, e.surface, e.context)) {
        // The display's extension string stands where GLX's would, counted in result as
        // window-system extensions.
        readProbeContext(eglQueryString(e.display, EGL_EXTENSIONS), result);
        eglMakeCurrent(e.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        return true;
    }
    // Failure frees everything, but the MSAA modes already written stay in result.
    release();
    return false;
}

void EglProbeContext::release()
{
    EglState& e = *egl_;
    // With nothing held, repeated release calls and the destructor's call do nothing.
    if (e.display == EGL_NO_DISPLAY) {
        return;
    }
    if (e.context != EGL_NO_CONTEXT) {
        // A context current on this thread is unbound before it is destroyed.
        if (eglGetCurrentContext() == e.context) {
            eglMakeCurrent(e.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(e.display, e.context);
    }
    if (e.surface != EGL_NO_SURFACE) {
        eglDestroySurface(e.display, e.surface);
    }
    // Terminating drops the display's remaining resources; the reset then marks the state empty
    // for the next create.
    eglTerminate(e.display);
    e = EglState {};
}

} // namespace Kestrixnm
