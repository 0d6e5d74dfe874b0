// renderThreadMain: the render thread of a demo run. It builds the demo
// object for the demo window, runs the timed loop until the benchmark ends
// or a quit is requested, and tears the demo object down again.
#pragma once

namespace app {

void renderThreadMain();

}  // namespace app
