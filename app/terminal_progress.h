// Progress of a run that has no window title to watch, on standard error:
// on a terminal one line rewritten in place, otherwise a plain line every
// few seconds, so that logs of unattended runs show it too.
#pragma once

#include "core/startup_options.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace app {

struct RunProgress {
    core::RunMode runMode = core::RunMode::Benchmark;
    bool warmingUp = false; // a benchmark before its counting starts
    unsigned fluidPercent = 0; // during the warm-up; 100 once the fluids are filled
    std::uint32_t elapsedMs = 0; // counted run time
    unsigned durationMs = 0; // a benchmark's length
    int fps = 0, sps = 0; // the last one-second sample's
};

// The line that describes progress, without line end.
std::string progressLine(const RunProgress& progress);

class TerminalProgress {
public:
    TerminalProgress(std::FILE* out, bool terminal);
    // Shows progress at nowMs (a steady clock) unless it was shown too
    // recently in the same phase.
    void update(const RunProgress& progress, std::uint32_t nowMs);
    // Ends the line rewritten in place.
    void finish();

private:
    std::FILE* out_;
    bool terminal_;
    bool shown_ = false;
    bool lastWarmingUp_ = false;
    std::uint32_t lastShownMs_ = 0;
    std::size_t lastLength_ = 0;
};

} // namespace app
