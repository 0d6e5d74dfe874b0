// OpenGL contexts (compatibility profile) on platform windows.
#pragma once

#include <memory>

namespace platform {

class Window;

class GlContext {
public:
    // Made current on the calling thread; null when no context can be made.
    static std::unique_ptr<GlContext> create(Window* window);
    // A context on a hidden window of its own, for work without a visible window.
    static std::unique_ptr<GlContext> createOffscreen(int width, int height);
    ~GlContext();

    bool makeCurrent();
    void releaseCurrent();
    void swapBuffers();
    // Multisample samples the context's frame buffer really has.
    int samples() const;

private:
    GlContext() = default;
    struct State;
    std::unique_ptr<State> state_;
};

// SDL keeps state for each thread that used a GL context (its current context
// and window, its last error) and frees it at the end only of threads it
// started itself: a thread of ours calls this last, after its contexts are
// gone.
void releaseThreadGraphicsState();

} // namespace platform
