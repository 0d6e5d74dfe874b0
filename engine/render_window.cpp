// Render windows and the Murvane calls that make, switch, present and
// release them. The render window current on a thread is the one whose GL
// context that thread made current.
#include "engine/render_window.h"

#include "engine/gl_states.h"
#include "engine/murvane.h"
#include "engine/renderer.h"
#include "engine/trace_mgr.h"
#include "platform/gl_context.h"

#include <GL/glew.h>

namespace Murvane_nsp {

namespace {

thread_local mvRenderWindow* tCurrentRenderWindow = nullptr;

// GLEW's entry points are process-wide; loading them needs a current context.
// An EGL context (off-screen drawing) has no GLX display: GLEW then loads the
// OpenGL entry points and reports only that GLX's are missing.
bool loadGlEntryPoints()
{
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    return status == GLEW_OK || status == GLEW_ERROR_NO_GLX_DISPLAY;
}

} // namespace

mvRenderWindow::mvRenderWindow(std::unique_ptr<platform::GlContext> context, int width, int height)
    : context_(std::move(context))
    , width_(width)
    , height_(height)
{ }

mvRenderWindow::~mvRenderWindow() = default;

int mvRenderWindow::getMsaaSamples() const { return context_->samples(); }

mvRenderWindow* Murvane::createRenderWindow(platform::Window* window, int width, int height, int colorBits, int depthBits, int stencilBits,
    int msaaSamples, int glMajor, int glMinor, int doubleBuffered)
{
    auto context = platform::GlContext::create(window);
    if (!context) {
        mvTraceMgr::getInstance()->logTrace(MV_TRACE_ERROR, "Render window: no OpenGL %d.%d context for the window.", glMajor, glMinor);
        return nullptr;
    }
    auto* renderWindow = new mvRenderWindow(std::move(context), width, height);
    tCurrentRenderWindow = renderWindow; // a new context is current on its maker's thread
    forgetGlStateShadow();
    mvTraceMgr::getInstance()->logTrace(MV_TRACE_INFO,
        "Render window %dx%d: %d-bit colour, %d-bit depth, %d-bit stencil, %s, %d samples asked, %d obtained.", width, height, colorBits,
        depthBits, stencilBits, doubleBuffered ? "double-buffered" : "single-buffered", msaaSamples, renderWindow->getMsaaSamples());
    return renderWindow;
}

void Murvane::destroyRenderWindow(mvRenderWindow* renderWindow)
{
    if (!renderWindow)
        return;
    if (tCurrentRenderWindow == renderWindow)
        tCurrentRenderWindow = nullptr;
    delete renderWindow;
}

bool Murvane::setCurrentRenderWindow(mvRenderWindow* renderWindow)
{
    if (!renderWindow) {
        if (tCurrentRenderWindow)
            tCurrentRenderWindow->context_->releaseCurrent();
        tCurrentRenderWindow = nullptr;
        return true;
    }
    if (!renderWindow->context_->makeCurrent())
        return false;
    tCurrentRenderWindow = renderWindow;
    forgetGlStateShadow();
    if (!loadGlEntryPoints())
        return false;
    if (mvRenderer* renderer = mvRenderer::getInstance())
        renderer->getHardwareCaps()->readFromCurrentContext();
    return true;
}

bool Murvane::displayRenderWindow(mvRenderWindow* renderWindow)
{
    if (!renderWindow)
        return false;
    renderWindow->context_->swapBuffers();
    return true;
}

bool Murvane::displayCurrentRenderWindow() { return displayRenderWindow(tCurrentRenderWindow); }

mvRenderWindow* Murvane::getDummyRenderWindow() { return dummyRenderWindow_; }

bool Murvane::createDummyRenderWindow()
{
    auto context = platform::GlContext::createOffscreen(1, 1);
    if (!context)
        return false;
    dummyRenderWindow_ = new mvRenderWindow(std::move(context), 1, 1);
    const bool ready = setCurrentRenderWindow(dummyRenderWindow_);
    setCurrentRenderWindow(nullptr); // free for whichever thread draws next
    return ready;
}

void Murvane::destroyDummyRenderWindow()
{
    destroyRenderWindow(dummyRenderWindow_);
    dummyRenderWindow_ = nullptr;
}

} // namespace Murvane_nsp
