// Murvane start-up and shutdown, and the renderer singleton's lifetime.
#include "engine/murvane.h"

#include "engine/renderer.h"
#include "engine/trace_mgr.h"

namespace Murvane_nsp {

namespace {
// This is null before startup and after shutdown, and mvRenderer::getInstance returns it as is.
mvRenderer* gRenderer = nullptr;
}

mvRenderer* mvRenderer::getInstance() { return gRenderer; }

mvRenderer::mvRenderer()
    : caps_(std::make_unique<mvHardwareCaps>())
{ }

mvRenderer::~mvRenderer() = default;

Murvane* Murvane::getInstance()
{
    static Murvane instance;
    return &instance;
}

bool Murvane::startup(int minGlMajor, int minGlMinor, const char* /*configName*/)
{
    // A repeated startup returns true and keeps the first call's minimum version.
    if (started_)
        return true;
    minGlMajor_ = minGlMajor;
    minGlMinor_ = minGlMinor;
    gRenderer = new mvRenderer();
    started_ = true;
    // A missing dummy window is only a warning; startup still succeeds.
    if (!createDummyRenderWindow())
        mvTraceMgr::getInstance()->logTrace(MV_TRACE_WARNING, "Murvane: no OpenGL context without a render window (no display?).");
    mvTraceMgr::getInstance()->logTrace(MV_TRACE_INFO, "Murvane engine started (OpenGL %d.%d or later).", minGlMajor, minGlMinor);
    return true;
}

// The window argument is ignored.
void Murvane::shutdown(void* /*window*/)
{
    if (!started_)
        return;
    // Engine objects go first, then the dummy window and the renderer. Clearing started_ lets
    // startup run again.
    destroyAllEngineObjects();
    destroyDummyRenderWindow();
    delete gRenderer;
    gRenderer = nullptr;
    started_ = false;
    mvTraceMgr::getInstance()->logTrace(MV_TRACE_INFO, "Murvane engine shut down.");
}

} // namespace Murvane_nsp
