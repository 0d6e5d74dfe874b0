// The signals are read from a signalfd by a watcher thread; an eventfd wakes
// it for the end of the watch.
#include "platform/termination_signals.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {

namespace {

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal)> onFirstSignal, std::function<void()> beforeForcedExit)
    : onFirstSignal_(std::move(onFirstSignal))
    , beforeForcedExit_(std::move(beforeForcedExit))
{
    const sigset_t set = terminationSet();
    // Blocked signals stay pending instead of taking their default action, so signalfd can read
    // them; threads started later inherit this mask.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    signalFd_ = signalfd(-1, &set, SFD_CLOEXEC);
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    // The thread starts last, once both descriptors exist for it to poll.
    watcher_ = std::thread([this] { watch(); });
}

TerminationSignals::~TerminationSignals()
{
    const std::uint64_t one = 1;
    // Writing to the eventfd wakes the watcher's poll; the watcher is joined before the
    // descriptors it polls are closed.
    if (write(stopFd_, &one, sizeof one) != sizeof one)
        watcher_.detach(); // cannot be woken; the process is ending anyway
    else
        watcher_.join();
    close(signalFd_);
    close(stopFd_);
    const sigset_t set = terminationSet();
    // The signals are unblocked only after the watch has ended, so a signal still pending then
    // gets its usual disposition.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void TerminationSignals::watch()
{
    bool seen = false;
    pollfd fds[2] = {{signalFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    // An interrupted poll is retried; any other poll error ends the watch.
    while (poll(fds, 2, -1) >= 0 || errno == EINTR) {
        // The stop request is checked first, so it wins over a signal that arrives at the same
        // time.
        if (fds[1].revents & POLLIN)
            return;
        signalfd_siginfo info {};
        if (!(fds[0].revents & POLLIN) || read(signalFd_, &info, sizeof info) != sizeof info)
            continue;
        const int signal = static_cast<int>(info.ssi_signo);
        if (seen) {
            beforeForcedExit_();
            // _exit skips destructors and atexit handlers. SIGINT (2) gives status 130, and
            // SIGTERM (15) gives 143.
            _exit(128 + signal);
        }
        seen = true;
        // The handler runs on this thread, so a second signal that arrives during it is read only
        // after it returns.
        onFirstSignal_(signal);
    }
}

} // namespace platform
