// The thread behind an asynchronous scene: simulate hands it one step, fetchResults waits for it.
// Destruction waits for a running step and joins the thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace fluidsdk {

class SceneStepper {
public:
    explicit SceneStepper(std::function<void()> step);
    ~SceneStepper();
    SceneStepper(const SceneStepper&) = delete;
    SceneStepper& operator=(const SceneStepper&) = delete;

    void start(); // runs the step once on the stepper thread
    void wait(); // returns when no step is running or queued
    bool idle();

private:
    void loop();

    std::function<void()> step_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    bool queued_ = false;
    bool running_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace fluidsdk
