// The on-screen overlay: the run's figures drawn over the frame.
#pragma once

namespace render {
struct Demo;
}

namespace app {

// Render thread, inside the 2-D part of the frame.
void drawOverlay(render::Demo& demo);

} // namespace app
