// The score log line: fixed layout, Windows-1252 degree sign, ctime date.
#include "results/score_log.h"

#include "core/version.h"

#include <cstdio>

namespace results {

std::string formatScoreLogLine(const ScoreLogEntry& e, std::time_t when)
{
    // ctime_r writes 26 bytes, "Www Mmm dd hh:mm:ss yyyy\n" plus the terminator, so 32 bytes
    // suffice.
    char date[32] = {};
    ctime_r(&when, date);
    date[24] = ' '; // where ctime puts its newline

    char line[2048];
    // The literal is split right after \xB0 because a hex escape takes every following hex digit:
    // the "C" would otherwise be read as part of the escape. A renderer name long enough to fill
    // 2048 bytes cuts the line short.
    std::snprintf(line, sizeof line,
        "%s - [Score=%d] - [DurationInMs=%d] - [Resolution=%dx%d] - [MSAA=%dX] - [Mode=%s] - "
        "GPU Temp Max=%.1f\xB0"
        "C - GPU VDDC Current Max=%.1fA - %s %d.%d.%d - [Date=%s]",
        e.renderer.c_str(), e.score, static_cast<int>(e.durationMs), e.width, e.height, e.msaaSamples,
        e.fullscreen ? "Fullscreen" : "Windowed", static_cast<double>(e.highestTemperature), static_cast<double>(e.highestCurrent),
        core::kProductName, core::kVersionMajor, core::kVersionMinor, core::kVersionPatch, date);
    return line;
}

bool appendScoreLog(const char* fileName, const ScoreLogEntry& entry)
{
    // Binary append mode writes "\r\n" byte for byte and never rewrites earlier lines.
    std::FILE* file = std::fopen(fileName, "ab");
    if (!file)
        return false;
    const std::string line = formatScoreLogLine(entry, std::time(nullptr)) + "\r\n";
    // The file is closed even when writing failed; success needs a full write, a successful flush
    // and a successful close.
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fflush(file) == 0;
    return std::fclose(file) == 0 && written;
}

} // namespace results
