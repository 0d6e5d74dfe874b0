// Asynchronous stepping thread of a scene.
#include "fluidsdk/scene_stepper.h"

namespace fluidsdk {

// thread_ is the last member, so loop starts only after the other members are set up.
SceneStepper::SceneStepper(std::function<void()> step)
    : step_(std::move(step))
    , thread_([this] { loop(); })
{ }

SceneStepper::~SceneStepper()
{
    {
        std::unique_lock lock(mutex_);
        // A queued or running step always completes before quit_ is set.
        finished_.wait(lock, [this] { return !queued_ && !running_; });
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SceneStepper::start()
{
    {
        std::lock_guard lock(mutex_);
        queued_ = true;
    }
    wake_.notify_one();
}

void SceneStepper::wait()
{
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return !queued_ && !running_; });
}

bool SceneStepper::idle()
{
    std::lock_guard lock(mutex_);
    return !queued_ && !running_;
}

void SceneStepper::loop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // The thread wakes for a start call or for the destructor.
        wake_.wait(lock, [this] { return queued_ || quit_; });
        if (quit_)
            return;
        queued_ = false;
        running_ = true;
        // The lock is released during the step, so start, wait and idle do not block on it.
        lock.unlock();
        step_();
        lock.lock();
        running_ = false;
        // notify_all is used because wait and the destructor may both be waiting.
        finished_.notify_all();
    }
}

} // namespace fluidsdk
