// The on-screen overlay: the run's figures drawn over the frame.
#pragma once

struct Demo;

// Render thread, inside the 2-D part of the frame.
void drawOverlay(Demo& demo);
