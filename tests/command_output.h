// Standard output of a shell command, without its trailing line ends; a
// program's visible window by xdotool.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <thread>

inline std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        pclose(pipe);
    }
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// The first visible window of process pid (empty when none shows within
// seconds). Polled rather than waited for with xdotool's --sync: a search
// fails outright when a window it lists is destroyed before it reads it
// (BadWindow), as the program's short-lived probe windows are.
inline std::string visibleWindowOf(pid_t pid, int seconds)
{
    for (int i = 0; i < 10 * seconds; ++i) {
        const std::string id = commandOutput("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null | head -1");
        if (!id.empty())
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}
