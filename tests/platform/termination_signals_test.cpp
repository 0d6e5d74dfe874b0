// Termination signals: the first one reaches the handler on the watcher
// thread, a second one ends the process with 128 + signal.
#include "platform/termination_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs body in a child process and returns its exit status (-1 when it did
// not exit normally).
template <typename Body> int statusOfChild(Body body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TerminationSignals, FirstSignalCallsTheHandlerSecondEndsTheProcess)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const int status = statusOfChild([&] {
        const platform::TerminationSignals signals([&](int signal) {
            const char byte = static_cast<char>(signal);
            (void)!write(pipeFds[1], &byte, 1);
        });
        kill(getpid(), SIGTERM);
        char seen = 0;
        if (read(pipeFds[0], &seen, 1) != 1 || seen != SIGTERM)
            _exit(3);
        kill(getpid(), SIGINT);
        pause(); // the second signal ends the process
        _exit(4);
    });
    EXPECT_EQ(status, 128 + SIGINT);
}

TEST(TerminationSignals, WatchingEndsCleanlyWithoutASignal)
{
    const int status = statusOfChild([] {
        bool called = false;
        {
            const platform::TerminationSignals signals([&](int) { called = true; });
        }
        _exit(called ? 5 : 0);
    });
    EXPECT_EQ(status, 0);
}

} // namespace
