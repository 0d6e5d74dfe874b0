// The score log: one line per finished benchmark appended to a text file.
#pragma once

#include <ctime>
#include <string>

namespace results {

struct ScoreLogEntry {
    std::string renderer;
    int score = 0;
    bool timeBased = true;
    unsigned durationMs = 0;
    int width = 0;
    int height = 0;
    int msaaSamples = 0;
    bool fullscreen = false;
    float highestTemperature = 0.0f; // degrees Celsius
    float highestCurrent = 0.0f; // amperes
};

// The line without its line end, dated by the local time of when.
std::string formatScoreLogLine(const ScoreLogEntry& entry, std::time_t when);

// Appends the line with CR LF; false when the file cannot be opened or written.
bool appendScoreLog(const char* fileName, const ScoreLogEntry& entry);

} // namespace results
