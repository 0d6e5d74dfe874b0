// OpenGL 2.1 compatibility contexts through SDL (GLX on X11).
#include "platform/gl_context.h"

#include "platform/sdl_window.h"
#include "platform/window.h"

#include <SDL.h>

namespace platform {

// ownWindow stays null for contexts from create; createOffscreen sets it so the destructor takes
// the hidden window down with the context.
struct GlContext::State {
    Window* window = nullptr;
    Window* ownWindow = nullptr; // set for offscreen contexts
    SDL_GLContext context = nullptr;
};

std::unique_ptr<GlContext> GlContext::create(Window* window)
{
    if (!window)
        return nullptr;
    // SDL reads these attributes when the context is made, and they stay set for later contexts:
    // version 2.1 with profile mask 0, which asks for no core or ES profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    // SDL makes the new context current on the calling thread; on failure nothing has been
    // allocated yet.
    SDL_GLContext context = SDL_GL_CreateContext(window->sdl);
    if (!context)
        return nullptr;
    std::unique_ptr<GlContext> result(new GlContext);
    result->state_ = std::make_unique<State>();
    result->state_->window = window;
    result->state_->context = context;
    return result;
}

std::unique_ptr<GlContext> GlContext::createOffscreen(int width, int height)
{
    WindowOptions options;
    options.title = "offscreen";
    options.width = width;
    options.height = height;
    options.hidden = true;
    Window* window = createWindow(options);
    auto context = create(window);
    // The hidden window is destroyed when no context could be made on it, and ownership is
    // recorded only after success.
    if (!context) {
        destroyWindow(window);
        return nullptr;
    }
    context->state_->ownWindow = window;
    return context;
}

GlContext::~GlContext()
{
    if (!state_)
        return;
    // SDL's current context is per thread, so it is unbound here only when this thread has it
    // current, before it is deleted.
    if (SDL_GL_GetCurrentContext() == state_->context)
        SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(state_->context);
    destroyWindow(state_->ownWindow);
}

bool GlContext::makeCurrent() { return SDL_GL_MakeCurrent(state_->window->sdl, state_->context) == 0; }

// Detaches the context from this thread so another thread can make it current.
void GlContext::releaseCurrent() { SDL_GL_MakeCurrent(state_->window->sdl, nullptr); }

void GlContext::swapBuffers() { SDL_GL_SwapWindow(state_->window->sdl); }

int GlContext::samples() const
{
    int value = 0;
    // SDL reads this attribute from the context current on the calling thread, so call it while
    // this context is current; a failed query reports 0.
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &value) != 0)
        return 0;
    return value;
}

void releaseThreadGraphicsState() { SDL_TLSCleanup(); }

} // namespace platform
