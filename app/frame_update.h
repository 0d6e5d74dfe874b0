// renderFrame: advances and draws one frame of the run (render thread).
#pragma once

namespace app {

// seconds: the time the previous loop pass took.
void renderFrame(float seconds);

}  // namespace app
