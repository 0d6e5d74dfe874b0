// SIGINT, SIGTERM and SIGHUP as requests to end the program: the first one
// calls a handler on a thread of its own (so the handler may post messages,
// take locks and log), a second one ends the process at once with status
// 128 + signal.
#pragma once

#include <functional>
#include <thread>

namespace platform {

class TerminationSignals {
public:
    // Blocks the three signals in the calling thread, and so in every thread
    // it starts afterwards: construct it before any other thread exists.
    explicit TerminationSignals(std::function<void(int signal)> onFirstSignal);
    // Stops watching and unblocks the signals again.
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void watch();

    std::function<void(int)> onFirstSignal_;
    int signalFd_ = -1;
    int stopFd_ = -1;
    std::thread watcher_;
};

} // namespace platform
