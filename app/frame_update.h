// renderFrame: advances and draws one frame of the run (render thread);
// physicsOnlyFrame: advances one pass of a run that draws nothing.
#pragma once

namespace app {

// seconds: the time the previous loop pass took.
void renderFrame(float seconds);
void physicsOnlyFrame(float seconds);

} // namespace app
