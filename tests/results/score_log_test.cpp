// The score log line and its file.
#include "results/score_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The value 71.25 shows that the temperature is printed with one decimal, as 71.2, and 0.0 shows
// that a zero current keeps its decimal.
results::ScoreLogEntry windowedRun()
{
    results::ScoreLogEntry e;
    e.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    e.score = 1234;
    e.durationMs = 60000;
    e.width = 1280;
    e.height = 1024;
    e.msaaSamples = 0;
    e.fullscreen = false;
    e.highestTemperature = 71.25f;
    e.highestCurrent = 0.0f;
    return e;
}

TEST(ScoreLog, LineLayoutByteForByte)
{
    // The date is formatted in local time, so TZ is forced to UTC to make the expected text fixed.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t when = 1765584000; // 2025-12-13 00:00:00 UTC, a Saturday
    // The literal is split after \xB0 because a following C would otherwise be read as part of the
    // hex escape.
    EXPECT_EQ(results::formatScoreLogLine(windowedRun(), when),
        "llvmpipe (LLVM 15.0.6, 256 bits) - [Score=1234] - [DurationInMs=60000] - [Resolution=1280x1024] - "
        "[MSAA=0X] - [Mode=Windowed] - GPU Temp Max=71.2\xB0"
        "C - GPU VDDC Current Max=0.0A - Cascadium 1.4.0 - [Date=Sat Dec 13 00:00:00 2025 ]");
    results::ScoreLogEntry full = windowedRun();
    full.fullscreen = true;
    full.msaaSamples = 4;
    const std::string line = results::formatScoreLogLine(full, when);
    EXPECT_NE(line.find("[MSAA=4X] - [Mode=Fullscreen]"), std::string::npos) << line;
}

TEST(ScoreLog, AppendsLinesOldestFirstWithCrLf)
{
    const fs::path file = fs::temp_directory_path() / ("cascadium_scores_" + std::to_string(getpid()) + ".txt");
    // The file is removed first so that the two appends create it, and the first line then holds
    // the first score.
    fs::remove(file);
    results::ScoreLogEntry first = windowedRun();
    results::ScoreLogEntry second = windowedRun();
    second.score = 99;
    ASSERT_TRUE(results::appendScoreLog(file.c_str(), first));
    ASSERT_TRUE(results::appendScoreLog(file.c_str(), second));
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    const auto firstEnd = content.find("\r\n");
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_NE(content.substr(0, firstEnd).find("[Score=1234]"), std::string::npos);
    EXPECT_NE(content.substr(firstEnd + 2).find("[Score=99]"), std::string::npos);
    // Each line ends with CRLF, and the last line ends with the date's closing " ]".
    EXPECT_EQ(content.substr(content.size() - 4), " ]\r\n");
    // Exactly two line feeds means there is no extra blank line and no bare LF inside a line.
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 2);
    fs::remove(file);
    // A file in a missing directory cannot be opened, so the append reports false.
    EXPECT_FALSE(results::appendScoreLog("/nonexistent-dir/scores.txt", first));
}

} // namespace
