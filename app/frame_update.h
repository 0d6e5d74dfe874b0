// renderFrame: advances and draws one frame of the run (render thread).
#pragma once

// seconds: the time the previous loop pass took.
void renderFrame(float seconds);
