// mvRenderWindow: an OpenGL drawing surface on a platform window. The
// window's GL context is used by one thread at a time: the one that made it
// current through Murvane::setCurrentRenderWindow.
#pragma once

#include <memory>

namespace platform {
class GlContext;
}

namespace Murvane_nsp {

class mvRenderWindow {
public:
    ~mvRenderWindow();

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // Multisample samples the window's frame buffer really has.
    int getMsaaSamples() const;

private:
    friend class Murvane;
    mvRenderWindow(std::unique_ptr<platform::GlContext> context, int width, int height);

    std::unique_ptr<platform::GlContext> context_;
    int width_;
    int height_;
};

} // namespace Murvane_nsp
