// Auto-reset event on a mutex and a condition variable.
#include "platform/auto_reset_event.h"

#include <chrono>

namespace platform {

// The flag is set under the lock, so a waiter that checks set_ cannot miss it; notify_one happens
// after the lock is released and wakes at most one waiter.
void AutoResetEvent::set()
{
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    signalled_.notify_one();
}

void AutoResetEvent::wait()
{
    std::unique_lock lock(mutex_);
    signalled_.wait(lock, [this] { return set_; });
    // Clearing the flag under the same lock that saw it true lets only this waiter through; any
    // other waiter re-checks, finds false and sleeps again.
    set_ = false;
}

bool AutoResetEvent::waitFor(unsigned timeoutMs)
{
    std::unique_lock lock(mutex_);
    if (!signalled_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return set_; }))
        return false;
    // Reached only when set_ was true within the timeout, so only a successful wait consumes the
    // event.
    set_ = false;
    return true;
}

} // namespace platform
