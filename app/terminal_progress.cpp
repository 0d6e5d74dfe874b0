// The progress line and how often it is shown.
#include "app/terminal_progress.h"

namespace app {

namespace {

// A line rewritten in place can refresh four times a second; plain lines, which pile up in a log,
// come every five seconds.
constexpr std::uint32_t kTerminalIntervalMs = 250;
constexpr std::uint32_t kPlainIntervalMs = 5000;

} // namespace

std::string progressLine(const RunProgress& p)
{
    char line[160];
    const double seconds = p.elapsedMs / 1000.0;
    // Warm-up shows the fill percentage until it reaches 100, then that the fluids are settling;
    // counting shows seconds, FPS and SPS.
    if (p.runMode == core::RunMode::Benchmark && p.warmingUp) {
        if (p.fluidPercent < 100)
            std::snprintf(line, sizeof line, "Cascadium: warm-up, fluid filled %u%%", p.fluidPercent);
        else
            std::snprintf(line, sizeof line, "Cascadium: warm-up, fluid filled, settling");
    } else if (p.runMode == core::RunMode::Benchmark) {
        std::snprintf(
            line, sizeof line, "Cascadium: benchmark %.1f s of %.1f s, %d FPS, %d SPS", seconds, p.durationMs / 1000.0, p.fps, p.sps);
    } else {
        std::snprintf(line, sizeof line, "Cascadium: stability test %.1f s, %d FPS, %d SPS", seconds, p.fps, p.sps);
    }
    return line;
}

TerminalProgress::TerminalProgress(std::FILE* out, bool terminal)
    : out_(out)
    , terminal_(terminal)
{ }

void TerminalProgress::update(const RunProgress& progress, std::uint32_t nowMs)
{
    const std::uint32_t interval = terminal_ ? kTerminalIntervalMs : kPlainIntervalMs;
    const bool phaseChanged = progress.warmingUp != lastWarmingUp_;
    // The first update is always shown, and a change between warm-up and counting is shown at
    // once. Otherwise, last shown at 1000 and now 1200 on a terminal gives 200 < 250, so the
    // update is skipped.
    if (shown_ && !phaseChanged && nowMs - lastShownMs_ < interval)
        return;
    shown_ = true;
    lastWarmingUp_ = progress.warmingUp;
    lastShownMs_ = nowMs;
    const std::string line = progressLine(progress);
    if (terminal_) {
        // Spaces cover what is left of a longer line before.
        const std::size_t pad = lastLength_ > line.size() ? lastLength_ - line.size() : 0;
        // %*s with an empty string prints pad spaces after the line.
        std::fprintf(out_, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
        lastLength_ = line.size();
    } else {
        std::fprintf(out_, "%s\n", line.c_str());
    }
    std::fflush(out_);
}

void TerminalProgress::finish()
{
    if (terminal_ && shown_) {
        std::fputc('\n', out_);
        std::fflush(out_);
    }
    // Reset so the next update of a later run shows at once on a fresh line.
    shown_ = false;
    lastLength_ = 0;
}

} // namespace app
