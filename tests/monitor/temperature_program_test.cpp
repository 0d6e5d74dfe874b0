// The cascadium program under Xvfb with stand-in GPUs: an NVIDIA GPU of the
// stand-in NVML library (61 degrees C) and an AMD card of a fixture amdgpu
// sysfs tree whose temperature the test raises. A stability run draws the
// temperature graph's rising curve and T hides it; a benchmark with
// /log_temperature leaves a gpu-temperature.xml that an XML parser accepts,
// whether the benchmark finishes or signals end it.
#include "app/program_run.h"
#include "monitor/program_screenshot.h"
#include "monitor/scratch_dir.h"
#include "monitor/temperature_xml.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using program_run::ProgramRun;

const std::string kCardTemperature = "sys/bus/pci/devices/0000:03:00.0/hwmon/hwmon0/temp1_input";

// One amdgpu card (a Radeon HD 6350 board) with only an edge temperature,
// under dir/sys.
void writeAmdgpuCard(const ScratchDir& dir, int milliCelsius)
{
    const std::string device = "sys/bus/pci/devices/0000:03:00.0/";
    const std::pair<const char*, const char*> attributes[] = {
        {"class", "0x030000\n"},
        {"vendor", "0x1002\n"},
        {"device", "0x68f9\n"},
        {"subsystem_vendor", "0x1002\n"},
        {"subsystem_device", "0x2126\n"},
    };
    for (const auto& [name, value] : attributes)
        dir.write(device + name, value);
    dir.write(kCardTemperature, std::to_string(milliCelsius) + "\n");
    fs::create_directories(dir.path() / "sys/bus/pci/drivers/amdgpu");
    fs::create_directory_symlink(dir.path() / "sys/bus/pci/drivers/amdgpu", dir.path() / device / "driver");
    fs::create_directories(dir.path() / "sys/class/drm/card0");
    fs::create_directory_symlink(dir.path() / device, dir.path() / "sys/class/drm/card0/device");
}

// The programs a test starts see the stand-in GPUs: the NVML library's and
// the cards of dir's sysfs tree.
class StandInGpus {
public:
    explicit StandInGpus(const ScratchDir& dir)
    {
        setenv("CASCADIUM_SYSFS_ROOT", (dir.path() / "sys").c_str(), 1);
        setenv("CASCADIUM_NVML_LIBRARY", FAKE_NVML_PATH, 1);
    }
    ~StandInGpus()
    {
        unsetenv("CASCADIUM_SYSFS_ROOT");
        unsetenv("CASCADIUM_NVML_LIBRARY");
    }
    StandInGpus(const StandInGpus&) = delete;
    StandInGpus& operator=(const StandInGpus&) = delete;
};

// Where the graph of GPU gpu lies in a width x height window, in window
// pixels from the top left: 250 pixels from the left edge to 240 from the
// right, 180 pixels high starting 20 above the bottom, 200 higher per GPU.
struct GraphRectangle {
    int left, right, top, bottom;
};

GraphRectangle graphRectangle(int width, int height, int gpu)
{
    return {250, width - 240, height - 200 - 200 * gpu, height - 20 - 200 * gpu};
}

// The rows of the rectangle that hold pixels of the curve's colour (0.2, 1.0,
// 0.2), with their count of such pixels.
std::map<int, int> curveRows(const Murvane_nsp::mvImage& shot, const GraphRectangle& r)
{
    std::map<int, int> rows;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) {
            const std::uint8_t* p = &shot.rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4];
            if (p[1] > 150 && p[0] < 120 && p[2] < 120)
                ++rows[y];
        }
    return rows;
}

int pixelCount(const std::map<int, int>& rows)
{
    int count = 0;
    for (const auto& [row, pixels] : rows)
        count += pixels;
    return count;
}

TEST(TemperatureGraphProgram, ARisingTemperatureDrawsTheCurveAndTHidesIt)
{
    const ScratchDir dir;
    writeAmdgpuCard(dir, 50000);
    fs::create_directory_symlink(fs::path(CASCADIUM_BIN_DIR) / "data", dir.path() / "data");
    // The NVIDIA GPU comes first; the AMD card's graph is the second one.
    const StandInGpus gpus(dir);
    ProgramRun run(dir.path(), "/nogui /run_mode=2 /disable_scene_rendering /width=1280 /height=1024");
    const std::string window = run.window();
    ASSERT_FALSE(window.empty()) << run.standardError();
    for (int second = 1; second <= 8; ++second) {
        std::this_thread::sleep_for(scaledWait(1s));
        dir.write(kCardTemperature, std::to_string(50000 + 4000 * second) + "\n");
    }
    const Murvane_nsp::mvImage shown = screenshotOf(window, dir.path(), 0);
    run.pressKeys("t");
    std::this_thread::sleep_for(scaledWait(1s)); // a frame drawn after the key
    const Murvane_nsp::mvImage hidden = screenshotOf(window, dir.path(), 1);
    run.pressKeys("Escape");
    EXPECT_EQ(run.exitStatus(), 0) << run.standardError();

    ASSERT_EQ(shown.width, 1280);
    ASSERT_EQ(hidden.width, 1280);
    // The AMD card's curve climbs four degrees, eight rows, a second; a
    // constant temperature would be a flat line two or three rows high. (The
    // NVIDIA GPU's flat line lies under the dashed current level.)
    const std::map<int, int> amd = curveRows(shown, graphRectangle(1280, 1024, 1));
    EXPECT_GT(pixelCount(amd), 20);
    EXPECT_GE(amd.size(), 20u);

    EXPECT_LT(pixelCount(curveRows(hidden, graphRectangle(1280, 1024, 0))), 5);
    EXPECT_LT(pixelCount(curveRows(hidden, graphRectangle(1280, 1024, 1))), 5);
}

// A copy of the program beside an options file of one-second particles, so
// the fluids fill and the warm-up ends within seconds.
std::string programWithShortLivedParticles(const ScratchDir& dir)
{
    const fs::path program = dir.path() / "cascadium";
    fs::copy_file(CASCADIUM_BIN_DIR "/cascadium", program);
    fs::create_directory_symlink(CASCADIUM_BIN_DIR "/data", dir.path() / "data");
    dir.write("startup_options.xml", "<?xml version=\"1.0\"?>\n<cascadium><startup_options particles_lifetime=\"1\"/></cascadium>");
    return program.string();
}

// True once the benchmark's start samples of both GPUs are in the log.
bool startSamplesWritten(const ScratchDir& dir)
{
    for (int i = 0; i < 600; ++i) {
        if (dir.read("gpu-temperature.xml").find("<temperature gpu=\"1\"") != std::string::npos)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// In a window, and headless where the run draws nothing and has no GL context.
TEST(TemperatureLogProgram, ABenchmarkLogsTwoSamplesPerGpuInAWellFormedFile)
{
    const struct {
        const char* name;
        const char* switches;
    } cases[] = {{"windowed", ""}, {"physics only", " /headless"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir dir;
        writeAmdgpuCard(dir, 47000);
        const StandInGpus gpus(dir);
        ProgramRun run(dir.path(),
            std::string("/nogui /run_mode=1 /max_time=2000 /log_temperature /noscore /disable_scene_rendering /width=320 /height=240")
                + c.switches,
            programWithShortLivedParticles(dir));
        ASSERT_TRUE(startSamplesWritten(dir)) << run.standardError();
        dir.write(kCardTemperature, "69000\n");
        ASSERT_EQ(run.exitStatus(120), 0) << run.standardError();

        const std::string log = dir.read("gpu-temperature.xml");
        std::map<std::string, int> perGpu;
        EXPECT_TRUE(parseTemperatureElements(log, perGpu)) << log;
        EXPECT_EQ(perGpu, (std::map<std::string, int> {{"0", 2}, {"1", 2}})) << log;
        EXPECT_NE(log.find("<temperature gpu=\"0\" celcius=\"61.00\" fahrenheit=\"141.80\" seconds=\"0.00\" />\r\n"
                           "\t<temperature gpu=\"1\" celcius=\"47.00\" fahrenheit=\"116.60\" seconds=\"0.00\" />\r\n"),
            std::string::npos)
            << log;
        EXPECT_NE(log.find("<temperature gpu=\"1\" celcius=\"69.00\""), std::string::npos) << log;
    }
}

// Ended by a signal after its start the benchmark takes no end sample, and
// the file is still closed: after the run's own end, and when a second
// signal ends the process at once.
TEST(TemperatureLogProgram, ABenchmarkEndedBySignalsLeavesAWellFormedFile)
{
    const struct {
        const char* name;
        std::vector<int> signals;
    } cases[] = {
        {"SIGTERM", {SIGTERM}},
        {"SIGTERM twice", {SIGTERM, SIGTERM}},
    };
    for (const auto& c : cases) {
        const ScratchDir dir;
        writeAmdgpuCard(dir, 47000);
        fs::create_directory_symlink(CASCADIUM_BIN_DIR "/data", dir.path() / "data");
        const StandInGpus gpus(dir);
        ProgramRun run(dir.path(), "/nogui /run_mode=1 /max_time=60000 /log_temperature /width=320 /height=240");
        ASSERT_TRUE(startSamplesWritten(dir)) << c.name << "\n" << run.standardError();
        for (const int signal : c.signals) {
            run.signal(signal);
            // Apart, so the second is not merged into the pending first one
            // and arrives while the run is ending.
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(run.exitStatus(), 128 + c.signals.back()) << c.name << "\n" << run.standardError();

        const std::string log = dir.read("gpu-temperature.xml");
        std::map<std::string, int> perGpu;
        EXPECT_TRUE(parseTemperatureElements(log, perGpu)) << c.name << "\n" << log;
        EXPECT_EQ(perGpu, (std::map<std::string, int> {{"0", 1}, {"1", 1}})) << c.name << "\n" << log;
    }
}

} // namespace
