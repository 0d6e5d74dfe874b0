// The life of the process: start-up, the run(s), shutdown and exit status.
#pragma once

#include <string>

namespace app {

// Exit statuses: 0 for a normal end, kExitStartupFailed when a start-up
// failure ended the program (its message was shown and printed).
inline constexpr int kExitStartupFailed = 1;

// Runs the program with its command line (one text, switches found as
// substrings) and returns the exit status.
int runCascadium(const std::string& commandLine);

// The arguments joined by single blanks into one command-line text.
std::string joinCommandLine(int argc, const char* const* argv);

} // namespace app
