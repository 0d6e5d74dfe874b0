// cascadium-sensors: publishes a GPU's hwmon sensors once per second in the
// sensor tool's shared-memory block, for GPUs the information library has no
// driver access to. Runs until SIGINT or SIGTERM, then removes the block.
#include "monitor/hwmon_sensors.h"
#include "monitor/sensor_publisher.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The defaults apply when an option is not given; parse rejects a name that does not begin with
// '/'.
struct Arguments {
    std::string sysfsRoot = "/sys";
    std::string name = monitor::gpuz::kSharedMemoryName;
};

void usage(std::FILE* out)
{
    std::fprintf(out,
        "usage: cascadium-sensors [--sysfs-root DIR] [--name /SHM_NAME]\n"
        "Publishes the GPU temperature, clocks, voltage and current read from hwmon\n"
        "once per second in the shared memory block /GPUZShMem (or SHM_NAME).\n");
}

// Every option except --help needs a following value. An option in last place, an unknown option
// or a name without a leading '/' makes parse fail. --help prints the usage to stdout and exits
// with 0 at once, even when it comes after other options.
bool parse(int argc, char** argv, Arguments& arguments)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            usage(stdout);
            std::exit(0);
        }
        // This is checked before the option is recognised, so an unknown option in last place also
        // fails here.
        if (i + 1 >= argc)
            return false;
        if (option == "--sysfs-root")
            arguments.sysfsRoot = argv[++i];
        else if (option == "--name")
            arguments.name = argv[++i];
        else
            return false;
    }
    // "--name x" is refused and "--name /x" is taken; an empty name is refused too.
    return !arguments.name.empty() && arguments.name[0] == '/';
}

} // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    if (!parse(argc, argv, arguments)) {
        usage(stderr);
        return 2;
    }
    // The hwmon folder is looked up once, so a GPU that appears after start-up is not picked up.
    const auto hwmon = monitor::findGpuHwmon(arguments.sysfsRoot);
    if (!hwmon) {
        std::fprintf(stderr, "cascadium-sensors: no GPU hardware monitor under %s/class/hwmon that the program does not read itself\n",
            arguments.sysfsRoot.c_str());
        return 1;
    }

    // The stop signals are taken synchronously, as the wait between updates.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The signals are blocked before the publisher creates the block. A stop request then stays
    // pending instead of ending the process, so it always reaches the return below, and the
    // publisher's destructor removes the block.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);

    monitor::SensorPublisher publisher(arguments.name);
    if (!publisher.open()) {
        std::fprintf(stderr, "cascadium-sensors: cannot create shared memory %s: %s\n", arguments.name.c_str(), std::strerror(errno));
        return 1;
    }
    // The flush makes the line appear at once even when stdout is a pipe.
    std::printf("cascadium-sensors: publishing %s as %s\n", hwmon->c_str(), arguments.name.c_str());
    std::fflush(stdout);
    const timespec interval {1, 0};
    for (;;) {
        publisher.publish(monitor::readGpuSensors(*hwmon), static_cast<std::uint32_t>(std::time(nullptr)));
        // The call waits at most one second. It returns the signal number when one is pending, or
        // -1 on timeout or interruption, in which case the loop publishes again.
        const int signal = sigtimedwait(&stopSignals, nullptr, &interval);
        if (signal == SIGINT || signal == SIGTERM)
            return 0;
    }
}
