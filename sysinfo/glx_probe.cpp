// GLX side of the OpenGL probe: frame-buffer configurations, the hidden
// window, context creation (with the attribute path for OpenGL 3 and later),
// GLEW start-up and the reads of version, vendor, extensions and limits.
#include "sysinfo/glx_probe.h"

// GLEW first: it stands in for gl.h. GLX itself comes straight from libGL,
// since GLEW's GLX entry points are only loaded once a context is current.
#include <GL/glew.h>
#include <GL/glx.h>

#include <algorithm>
#include <mutex>

namespace Kestrixnm {
namespace {

// Longer names are cut to this length both when stored and when looked up, so a cut name still
// finds itself.
constexpr std::size_t kMaxExtensionName = 127;

// X errors on a probe's own display connection (a context version the
// driver refuses, a failing release) would end the process through Xlib's
// default handler. From opening to closing, a probe's connection is trapped:
// its errors are ignored, errors on any other connection go to the handler
// that was installed before.
struct XErrorTraps {
    // Guards displays and previous.
    std::mutex mutex;
    // Connections currently trapped; one entry per trapXErrors call.
    std::vector<Display*> displays;
    // The handler installed before the first trap, put back when the last trap is removed.
    XErrorHandler previous = nullptr;
};

XErrorTraps& xErrorTraps()
{
    // One set of traps shared by every probe object, made on first use.
    static XErrorTraps traps;
    return traps;
}

int handleXError(Display* display, XErrorEvent* event)
{
    XErrorHandler previous = nullptr;
    {
        XErrorTraps& traps = xErrorTraps();
        std::lock_guard lock(traps.mutex);
        // An error on a trapped connection is dropped; Xlib ignores the handler's return value.
        if (std::find(traps.displays.begin(), traps.displays.end(), display) != traps.displays.end()) {
            return 0;
        }
        // Copied under the lock and called after it is released, so the earlier handler runs
        // without holding the mutex.
        previous = traps.previous;
    }
    return previous != nullptr ? previous(display, event) : 0;
}

void trapXErrors(Display* display)
{
    XErrorTraps& traps = xErrorTraps();
    std::lock_guard lock(traps.mutex);
    // Only the first trap installs the handler, so the one saved is the handler from before any
    // probe.
    if (traps.displays.empty()) {
        traps.previous = XSetErrorHandler(handleXError);
    }
    traps.displays.push_back(display);
}

// After the connection is closed: no more errors can come from it.
void untrapXErrors(Display* display)
{
    XErrorTraps& traps = xErrorTraps();
    std::lock_guard lock(traps.mutex);
    std::erase(traps.displays, display);
    // The saved handler comes back only once no connection is trapped.
    if (traps.displays.empty()) {
        XSetErrorHandler(traps.previous);
        traps.previous = nullptr;
    }
}

int attribute(Display* display, GLXFBConfig config, int name)
{
    int value = 0;
    // Anything but Success reads as 0.
    return glXGetFBConfigAttrib(display, config, name, &value) == Success ? value : 0;
}

FrameBufferConfig describe(Display* display, GLXFBConfig config)
{
    FrameBufferConfig c;
    // The configuration's id is kept as format; create matches it back to pick the multisample
    // configuration.
    c.format = attribute(display, config, GLX_FBCONFIG_ID);
    c.supportsGl = attribute(display, config, GLX_X_RENDERABLE) != 0;
    c.accelerated = attribute(display, config, GLX_CONFIG_CAVEAT) != GLX_SLOW_CONFIG;
    c.drawToWindow = (attribute(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0;
    c.doubleBuffered = attribute(display, config, GLX_DOUBLEBUFFER) != 0;
    c.rgba = (attribute(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0;
    c.colourBits = attribute(display, config, GLX_BUFFER_SIZE);
    c.depthBits = attribute(display, config, GLX_DEPTH_SIZE);
    c.stencilBits = attribute(display, config, GLX_STENCIL_SIZE);
    c.sampleBuffers = attribute(display, config, GLX_SAMPLE_BUFFERS);
    c.samples = attribute(display, config, GLX_SAMPLES);
    return c;
}

void appendNames(std::vector<std::string>& list, const char* text, bool skipListed)
{
    if (text == nullptr) {
        return;
    }
    std::string_view rest(text);
    // Splits a blank-separated list; repeated blanks give empty names, which are skipped.
    while (!rest.empty()) {
        const auto end = std::min(rest.find(' '), rest.size());
        const std::string name(rest.substr(0, std::min(end, kMaxExtensionName)));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // With skipListed, a name already in list is not added again, so a window-system name
        // repeating a GL name is counted once.
        if (!name.empty() && !(skipListed && hasExtension(list, name))) {
            list.push_back(name);
        }
    }
}

// glGetString gives GLubyte pointers; a null, e.g. without a current context, passes through for
// the callers to test.
const char* glText(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

using CreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);

// Attribute contexts, from the asked version down: the asked major with the
// compatibility profile (and the debug flag when asked), then one major lower
// from minor 3, then the plain version attributes.
GLXContext createAttributeContext(Display* display, GLXFBConfig config, const GlProbeRequest& request)
{
    const auto create
        = reinterpret_cast<CreateContextAttribs>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    if (create == nullptr) {
        return nullptr;
    }
    // Worked: a 4.6 request tries 4.6 down to 4.0 with the profile, then 3.3 down to 3.0 with it,
    // then 4.6 down to 4.0 without; a 3.2 request skips the middle step.
    auto attempt = [&](int major, int fromMinor, bool withProfile) -> GLXContext {
        for (int minor = fromMinor; minor >= 0; --minor) {
            std::vector<int> attribs = {GLX_CONTEXT_MAJOR_VERSION_ARB, major, GLX_CONTEXT_MINOR_VERSION_ARB, minor};
            if (withProfile && request.debugContext) {
                attribs.insert(attribs.end(), {GLX_CONTEXT_FLAGS_ARB, GLX_CONTEXT_DEBUG_BIT_ARB});
            }
            if (withProfile) {
                attribs.insert(attribs.end(), {GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB});
            }
            attribs.push_back(None);
            // A direct context sharing with none.
            GLXContext context = create(display, config, nullptr, True, attribs.data());
            // XSync makes a refused version's X error arrive now, while the connection is trapped,
            // before the next attempt.
            XSync(display, False);
            if (context != nullptr) {
                return context;
            }
        }
        return nullptr;
    };
    GLXContext context = attempt(request.glMajor, request.glMinor, true);
    if (context == nullptr && request.glMajor > 3) {
        context = attempt(request.glMajor - 1, 3, true);
    }
    if (context == nullptr) {
        context = attempt(request.glMajor, request.glMinor, false);
    }
    return context;
}

} // namespace

bool hasExtension(const std::vector<std::string>& extensions, std::string_view name)
{
    // Cut the same way appendNames cuts stored names, so long names still compare equal.
    name = name.substr(0, std::min(name.size(), kMaxExtensionName));
    return std::find(extensions.begin(), extensions.end(), name) != extensions.end();
}

// Each member is 0 or null while not held; release destroys what is set and resets all four.
struct GlxProbeContext::X11State {
    Display* display = nullptr;
    Colormap colormap = 0;
    Window window = 0;
    GLXContext context = nullptr;
};

GlxProbeContext::GlxProbeContext()
    : x_(std::make_unique<X11State>())
{ }

GlxProbeContext::~GlxProbeContext() { release(); }

bool GlxProbeContext::ready() const { return x_->context != nullptr; }

namespace {

using QueryRendererInteger = Bool (*)(int attribute, unsigned int* value);

// The PCI ids of the device that renders, where the driver tells them
// (GLX_MESA_query_renderer); a software renderer answers ids no PCI device has.
void readRendererIds(GlProbeResult& result)
{
    // Needs result.extensions already read, which readProbeContext does before calling this.
    if (!hasExtension(result.extensions, "GLX_MESA_query_renderer")) {
        return;
    }
    const auto query = reinterpret_cast<QueryRendererInteger>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryCurrentRendererIntegerMESA")));
    unsigned int vendor = 0, device = 0;
    // Both ids must read; otherwise the result keeps its earlier values.
    if (query != nullptr && query(GLX_RENDERER_VENDOR_ID_MESA, &vendor) && query(GLX_RENDERER_DEVICE_ID_MESA, &device)) {
        result.rendererVendorId = vendor;
        result.rendererDeviceId = device;
    }
}

} // namespace

void readProbeContext(const char* windowSystemExtensions, GlProbeResult& result)
{
    // Needs a context current on the calling thread, as both probes arrange. The version comes
    // first because the extension reading below depends on its major.
    const char* versionText = glText(GL_VERSION);
    if (versionText != nullptr) {
        result.versionText = versionText;
        GLint queriedMajor = 0, queriedMinor = 0;
        // The integer queries exist only from 3.0; below that the zeros go unused, since
        // parseGlVersion then reads the digits.
        if (versionText[0] >= '3' && versionText[0] <= '9') {
            glGetIntegerv(GL_MAJOR_VERSION, &queriedMajor);
            glGetIntegerv(GL_MINOR_VERSION, &queriedMinor);
        }
        // Text that does not parse leaves result.version and versionRead as they were.
        if (const auto version = parseGlVersion(versionText, queriedMajor, queriedMinor)) {
            result.version = *version;
            result.versionRead = true;
        }
    }
    // GLEW loads the entry points; what the driver offers is read from its
    // own extension list below (GLEW's experimental mode would claim
    // extensions whose entry points merely resolve).
    glewInit();

    // Indexed names exist from OpenGL 3.0 on; older contexts only have the
    // single text, even where the driver exports the indexed entry point.
    if (result.version.major >= 3 && glGetStringi != nullptr) {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            appendNames(result.extensions, reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i)), false);
        }
    } else {
        appendNames(result.extensions, glText(GL_EXTENSIONS), false);
    }
    // Counted before the window-system names are added: e.g. 300 GL names, then 40 GLX names of
    // which 5 repeat, give 300 and 35.
    result.glExtensionCount = static_cast<int>(result.extensions.size());
    appendNames(result.extensions, windowSystemExtensions, true);
    result.glxExtensionCount = static_cast<int>(result.extensions.size()) - result.glExtensionCount;

    if (const char* vendor = glText(GL_VENDOR)) {
        result.vendor = vendor;
    }
    if (const char* renderer = glText(GL_RENDERER)) {
        result.renderer = renderer;
    }

    readRendererIds(result);

    // GL_MAX_VIEWPORT_DIMS writes width and height; presetting the width keeps the earlier value
    // if the query writes nothing.
    GLint viewport[2] = {result.maxViewportWidth, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    result.maxViewportWidth = viewport[0];

    CapabilityInputs inputs;
    // Both lookups search the driver's own list, so GLEW's flags are not consulted; the lambda
    // holds result by reference, so inputs must not outlive it.
    inputs.listed = [&result](std::string_view name) { return hasExtension(result.extensions, name); };
    inputs.glewHas = inputs.listed;
    inputs.version = result.version;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &inputs.textureUnits);
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &inputs.maxDrawBuffers);
    // glDrawBuffers is a pointer GLEW fills in glewInit, null when the driver lacks the function.
    inputs.drawBuffersLoaded = glDrawBuffers != nullptr;
    result.flags = evaluateCapabilities(inputs);
}

namespace {

// The hidden window of the chosen configuration and a context current on it.
bool makeWindowAndContext(
    GlxProbeContext::X11State& x, GLXFBConfig chosen, int screen, const GlProbeRequest& request, GlProbeResult& result)
{
    // The window is never mapped, so it stays hidden; it and its colormap go into x so release
    // frees them even when a later step fails.
    XVisualInfo* visual = glXGetVisualFromFBConfig(x.display, chosen);
    if (visual == nullptr) {
        return false;
    }
    const Window root = RootWindow(x.display, visual->screen);
    x.colormap = XCreateColormap(x.display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes {};
    // A visual other than the parent's needs its own colormap and a border pixel, else
    // XCreateWindow fails with BadMatch; the zeroed attributes give border pixel 0.
    attributes.colormap = x.colormap;
    x.window = XCreateWindow(x.display, root, request.x, request.y, static_cast<unsigned>(request.width),
        static_cast<unsigned>(request.height), 0, visual->depth, InputOutput, visual->visual, CWColormap | CWBorderPixel, &attributes);
    // Only the visual's fields were needed, so it is freed once the window exists.
    XFree(visual);
    XStoreName(x.display, x.window, "Kestrix Dummy Win");

    if (request.glMajor >= 3) {
        const char* glxExtensions = glXQueryExtensionsString(x.display, screen);
        // The attribute path is tried only for 3 and up and only when the screen offers the
        // extension; otherwise, or when it fails, the plain context below is made.
        if (glxExtensions != nullptr && std::string_view(glxExtensions).find("GLX_ARB_create_context") != std::string_view::npos) {
            x.context = createAttributeContext(x.display, chosen, request);
            result.usedArbContext = x.context != nullptr;
        }
    }
    if (x.context == nullptr) {
        x.context = glXCreateNewContext(x.display, chosen, GLX_RGBA_TYPE, nullptr, True);
    }
    // A failure leaves the context in x for the caller's release.
    return x.context != nullptr && glXMakeCurrent(x.display, x.window, x.context);
}

} // namespace

bool GlxProbeContext::create(const GlProbeRequest& request, GlProbeResult& result)
{
    release();
    // X windows cannot be zero-sized.
    if (request.width < 1 || request.height < 1) {
        return false;
    }
    X11State& x = *x_;
    // An empty name passes null, so Xlib uses the DISPLAY environment variable.
    x.display = XOpenDisplay(request.displayName.empty() ? nullptr : request.displayName.c_str());
    if (x.display == nullptr) {
        return false;
    }
    // Trapped at once, so every later error on this connection until release is ignored.
    trapXErrors(x.display);
    int errorBase = 0, eventBase = 0;
    // No GLX on this server: release also closes the connection and removes its trap.
    if (!glXQueryExtension(x.display, &errorBase, &eventBase)) {
        release();
        return false;
    }
    {
        const int screen = DefaultScreen(x.display);

        int count = 0;
        GLXFBConfig* configs = glXGetFBConfigs(x.display, screen, &count);
        std::vector<FrameBufferConfig> described;
        for (int i = 0; i < count; ++i) {
            described.push_back(describe(x.display, configs[i]));
        }
        result.msaaModes = selectMsaaModes(described, request.colourBits, request.depthBits, request.stencilBits);
        result.maxSamples = result.msaaModes.empty() ? 0 : result.msaaModes.back().samples;

        GLXFBConfig chosen = nullptr;
        const int msaaFormat = request.samples != 0 ? chooseMsaaFormat(result.msaaModes, request.samples) : 0;
        // described is index-aligned with configs; the handle is copied out before the array is
        // freed.
        for (int i = 0; msaaFormat != 0 && i < count; ++i) {
            if (described[static_cast<std::size_t>(i)].format == msaaFormat) {
                chosen = configs[i];
            }
        }
        if (configs != nullptr) {
            XFree(configs);
        }
        if (chosen == nullptr) {
            const int wanted[]
                = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True,
                    GLX_BUFFER_SIZE, request.colourBits, GLX_DEPTH_SIZE, request.depthBits, GLX_STENCIL_SIZE, request.stencilBits, None};
            int matches = 0;
            // GLX ranks the matches, with sizes read as minimums, so the first is the best; the
            // array is freed after its first handle is copied.
            if (GLXFBConfig* best = glXChooseFBConfig(x.display, screen, wanted, &matches)) {
                chosen = matches > 0 ? best[0] : nullptr;
                XFree(best);
            }
        }
        if (chosen != nullptr && makeWindowAndContext(x, chosen, screen, request, result)) {
            readProbeContext(glXQueryExtensionsString(x.display, screen), result);
            // Unbound after the reads so nothing stays current on this thread once create returns.
            glXMakeCurrent(x.display, None, nullptr);
            return true;
        }
    }
    // Every failure after opening ends here, closing the connection and removing its trap.
    release();
    return false;
}

void GlxProbeContext::release()
{
    X11State& x = *x_;
    if (x.display == nullptr) {
        return;
    }
    // A context current on this thread is unbound before destruction.
    if (x.context != nullptr) {
        if (glXGetCurrentContext() == x.context) {
            glXMakeCurrent(x.display, None, nullptr);
        }
        glXDestroyContext(x.display, x.context);
    }
    if (x.window != 0) {
        XDestroyWindow(x.display, x.window);
    }
    if (x.colormap != 0) {
        XFreeColormap(x.display, x.colormap);
    }
    // XSync flushes the frees and receives their errors while the connection is still trapped;
    // untrapping waits until the connection is closed.
    XSync(x.display, False);
    XCloseDisplay(x.display);
    untrapXErrors(x.display);
    // Resets to the empty state that release tests for.
    x = X11State {};
}

} // namespace Kestrixnm
