// The cascadium program (or its sensor publisher) started by a test in a
// directory of its own on the tests' display, and what the test sees of it:
// its window, its exit status and the screenshots it takes on F9.
#pragma once

#include "command_output.h"

#include "engine/jpeg_codec.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs command through the shell in dir.
inline pid_t spawn(const std::string& command, const std::filesystem::path& dir)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

inline void stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The exit status once the process ends within the time; -1 when it does
// not (it is then still running) or when it ended without exiting.
inline int exitStatusWithin(pid_t pid, std::chrono::seconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    do {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return -1;
}

// The process's visible window; empty when none shows within 20 s.
inline std::string visibleWindowOf(pid_t pid)
{
    return commandOutput("timeout 20 xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " | head -1");
}

inline bool pressKeys(const std::string& window, const std::string& keys)
{
    return !window.empty() && std::system(("xdotool windowfocus --sync " + window + " key --delay 50 " + keys).c_str()) == 0;
}

// Presses F9 in the program's window and decodes the screenshot it writes to
// dir as its number-th (from 0); an empty image when none is complete
// within 10 s.
inline Murvane_nsp::mvImage screenshotOf(const std::string& window, const std::filesystem::path& dir, int number)
{
    Murvane_nsp::mvImage shot;
    if (!pressKeys(window, "F9"))
        return shot;
    char name[32];
    std::snprintf(name, sizeof name, "cascadium_%.6d.jpg", number);
    for (int i = 0; i < 100; ++i) {
        std::ifstream in(dir / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        if (Murvane_nsp::decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), shot, error))
            return shot;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return Murvane_nsp::mvImage {};
}
