// Start-up of the system and GPU information library and the hardware summary
// it gives: the process-wide ids, viewport limit and CPU clock, the
// SystemSummary texts and their trace-log lines.
#pragma once

namespace core {
struct StartupOptions;
}

namespace app {

// Starts the library and logs the summary. False when the program must end:
// the failure's message has been shown (and, when the graphics driver was not
// detected, the library has been shut down again). A run that does not draw
// makes no OpenGL probe and needs no graphics driver.
bool startSystemInfo(const core::StartupOptions& options, bool drawing);

// Shuts the library down (harmless when it did not start).
void shutdownSystemInfo();

} // namespace app
