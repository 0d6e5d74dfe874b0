// The cascadium program run by the tests (on their display, Xvfb, unless a
// test takes DISPLAY away), in a directory of its own, with its output kept
// in files; and a copy of it that warms up within seconds.
#pragma once

#include "command_output.h"
#include "test_time_scale.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace program_run {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number after label in text; -1 when label is not there.
inline int numberAfter(const std::string& text, const std::string& label)
{
    const auto at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// A copy of the program beside an options file of one-second particles, so
// the fluids fill and the warm-up ends within seconds.
inline fs::path programWithShortLivedParticles(const fs::path& dir)
{
    const fs::path program = dir / "cascadium";
    fs::copy_file(CASCADIUM_BIN_DIR "/cascadium", program);
    fs::create_directory_symlink(CASCADIUM_BIN_DIR "/data", dir / "data");
    std::ofstream(dir / "startup_options.xml")
        << "<?xml version=\"1.0\"?>\n<cascadium><startup_options particles_lifetime=\"1\"/></cascadium>";
    return program;
}

// One run of the program in its own directory, output kept in files.
class ProgramRun {
public:
    ProgramRun(const fs::path& dir, const std::string& arguments, const std::string& program = CASCADIUM_BIN_DIR "/cascadium")
        : dir_(dir)
    {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(127);
            const std::string command = "exec '" + program + "' " + arguments + " >out.txt 2>err.txt";
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~ProgramRun()
    {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    int pid() const { return pid_; }
    // The program's visible window (empty when none shows within 20 s, times
    // the test time scale, as every wait below).
    std::string window() const { return visibleWindowOf(pid_, scaledWait(20)); }
    // Window title once it starts with prefix (empty when it does not within 20 s).
    std::string titleStartingWith(const std::string& prefix) const
    {
        const std::string id = window();
        for (int i = 0; i < scaledWait(200) && !id.empty(); ++i) {
            const std::string title = commandOutput("xdotool getwindowname " + id);
            if (title.rfind(prefix, 0) == 0)
                return title;
            std::this_thread::sleep_for(100ms);
        }
        return "";
    }
    void pressKeys(const std::string& keys) const
    {
        const std::string id = window();
        ASSERT_FALSE(id.empty());
        ASSERT_EQ(std::system(("xdotool windowfocus --sync " + id + " key --delay 50 " + keys).c_str()), 0);
    }
    // Exit status, or -1 when the program did not end in time.
    int exitStatus(int timeoutSeconds = 30)
    {
        for (int i = 0; i < scaledWait(timeoutSeconds * 10); ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(100ms);
        }
        return -1;
    }
    void signal(int number) const { kill(pid_, number); }
    std::string standardOutput() const { return readFile(dir_ / "out.txt"); }
    std::string standardError() const { return readFile(dir_ / "err.txt"); }

private:
    fs::path dir_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

} // namespace program_run
