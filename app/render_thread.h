// renderThreadMain: the render thread of a demo run. It builds the demo
// object for the demo window (a physics-only run's without any drawing),
// runs the timed loop until the benchmark ends or a quit is requested, and
// tears the demo object down again.
#pragma once

namespace app {

void renderThreadMain();

} // namespace app
