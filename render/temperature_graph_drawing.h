// Draws the temperature graphs of the run's GPUs over the frame through the
// engine: curve, axes, the dashed current level and the caption.
#pragma once

namespace render {

struct Demo;

// Each GPU whose history has a graph, 200 pixels above the previous GPU's,
// in the demo's window size and with its font.
void drawTemperatureGraphs(Demo& d);

} // namespace render
