// An auto-reset event: set() lets exactly one wait through, then the event
// is clear again. A set() with no one waiting is kept for the next wait.
#pragma once

#include <condition_variable>
#include <mutex>

namespace platform {

class AutoResetEvent {
public:
    void set();
    void wait();
    // False when the event was not set within timeoutMs milliseconds.
    bool waitFor(unsigned timeoutMs);

private:
    std::mutex mutex_;
    std::condition_variable signalled_;
    bool set_ = false;
};

} // namespace platform
