// The cascadium program under Xvfb beside cascadium-sensors publishing a
// rising temperature from a fixture hwmon tree under a test's own
// shared-memory name: the overlay shows the sensor line (F9's screenshot has
// its colour where the line goes), and without the publisher it does not.
#include "command_output.h"
#include "monitor/program_screenshot.h"
#include "monitor/scratch_dir.h"
#include "test_time_scale.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

pid_t spawn(const std::string& command, const fs::path& dir)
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

void stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Pixels of the sensor line's colour (0.9, 0.9, 0.4) in the band where the
// seventh overlay line of a stability run sits.
int sensorLinePixels(const Murvane_nsp::mvImage& shot)
{
    int count = 0;
    for (int y = 101; y <= 113; ++y)
        for (int x = 10; x < 400; ++x) {
            const std::uint8_t* p = &shot.rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4];
            count += p[0] > 150 && p[1] > 150 && p[2] < 140 && std::abs(p[0] - p[1]) < 40;
        }
    return count;
}

// A stability run, with or without the publisher, and its F9 screenshot after a few seconds.
Murvane_nsp::mvImage screenshotOfRun(bool withPublisher)
{
    const ScratchDir dir;
    const std::string h = "sys/class/hwmon/hwmon0/";
    dir.write(h + "device/class", "0x030000\n");
    fs::create_directories(dir.path() / "sys/bus/pci/drivers/nouveau");
    fs::create_directory_symlink(dir.path() / "sys/bus/pci/drivers/nouveau", dir.path() / h / "device/driver");
    dir.write(h + "freq1_input", "700000000\n");
    dir.write(h + "in0_input", "850\n");
    dir.write(h + "curr1_input", "12000\n");
    dir.write(h + "temp1_input", "50000\n");
    fs::create_directory_symlink(fs::path(CASCADIUM_BIN_DIR) / "data", dir.path() / "data");
    const std::string shm = "/cascadium_overlay_test_" + std::to_string(getpid());

    const pid_t publisher
        = withPublisher ? spawn(std::string(CASCADIUM_BIN_DIR "/cascadium-sensors --sysfs-root sys --name ") + shm, dir.path()) : 0;
    const pid_t program = spawn(
        "env CASCADIUM_GPUZ_NAME=" + shm + " " CASCADIUM_BIN_DIR "/cascadium /nogui /run_mode=2 /width=800 /height=600 >out.txt 2>err.txt",
        dir.path());
    const std::string window = visibleWindowOf(program, scaledWait(20));
    for (int second = 1; second <= 5; ++second) {
        std::this_thread::sleep_for(scaledWait(1s));
        dir.write(h + "temp1_input", std::to_string(50000 + 3000 * second) + "\n");
    }
    const Murvane_nsp::mvImage shot = screenshotOf(window, dir.path(), 0);
    stop(program);
    if (publisher)
        stop(publisher);
    shm_unlink(shm.c_str());
    return shot;
}

TEST(SensorOverlay, ThePublishersReadingsShowAsTheSensorLine)
{
    const Murvane_nsp::mvImage with = screenshotOfRun(true);
    ASSERT_EQ(with.width, 800);
    EXPECT_GT(sensorLinePixels(with), 100);

    const Murvane_nsp::mvImage without = screenshotOfRun(false);
    ASSERT_EQ(without.width, 800);
    EXPECT_LT(sensorLinePixels(without), 10);
}

} // namespace
