// NVIDIA GPUs through the facade with the stand-in NVML library: listing,
// names, ids and driver texts, every per-GPU reading, and a library that
// fails, lacks entry points or is missing.
#include <gtest/gtest.h>

#include "sysinfo/fake_nvml_library.h"
#include "sysinfo/fixture_tree.h"
#include "sysinfo/kestrix_info.h"

namespace Kestrixnm {
namespace {

using sysinfo_test::fakeDevice;
using sysinfo_test::FakeNvmlLibrary;
using sysinfo_test::FixtureTree;

// A GeForce GTX 480 (in the name tables) on bus 2 and an unlisted GPU on bus 1.
void fillTwoGpus(fake_nvml::Table& t)
{
    // Once the library has started, this driver version is what getDriverDescription reports after
    // "Forceware".
    std::snprintf(t.driverVersion, sizeof t.driverVersion, "550.54.14");
    t.deviceCount = 2;
    // fakeDevice takes the PCI id with the device in the upper 16 bits and the vendor in the
    // lower, so 0x06C010DE is device 0x06C0 and vendor 0x10DE. Its second argument is the bus and
    // its third is the name the library reports.
    fake_nvml::Device& listed = t.devices[0] = fakeDevice(0x06C010DE, 2, "GeForce GTX 480 by NVML");
    // The subsystem uses the same packing: 0x83591043 gives subsystem device 0x8359 and subsystem
    // vendor 0x1043, as getGpuPciIds later reads back.
    listed.pciSubSystemId = 0x83591043;
    listed.temperature = 70;
    // There are two supported states, ids 0 and 8. states[i] pairs with the clocks at the same
    // index i, and the perf levels follow this order.
    listed.stateCount = 2;
    listed.states[0] = 0, listed.states[1] = 8;
    listed.stateGraphicsMhz[0] = 700, listed.stateMemoryMhz[0] = 1848, listed.stateSmMhz[0] = 1401;
    listed.stateGraphicsMhz[1] = 50, listed.stateMemoryMhz[1] = 135, listed.stateSmMhz[1] = 101;
    // Current state 8 is at index 1. getGpuCurrentClocks reports level 8 but takes its clocks from
    // graphicsMhz, memoryMhz and smMhz rather than from that state's row.
    listed.currentState = 8;
    listed.graphicsMhz = 51, listed.memoryMhz = 135, listed.smMhz = 101;
    listed.fanPercent = 40;
    listed.gpuPercent = 12, listed.memoryControllerPercent = 5, listed.decoderPercent = 1;
    // The sizes are in bytes: 1536 MiB in total and 1152 MiB free.
    listed.memoryTotal = 1536ull << 20, listed.memoryFree = 1152ull << 20;

    // This device sits on bus 1, so sorting by bus moves it ahead of the device on bus 2.
    fake_nvml::Device& other = t.devices[1] = fakeDevice(0x2BAD10DE, 1, "NVIDIA Stand-in GPU");
    other.temperature = 55;
    other.stateCount = 1;
    other.states[0] = 0;
    other.stateGraphicsMhz[0] = 1530, other.stateMemoryMhz[0] = 7000, other.stateSmMhz[0] = 1530;
    other.currentState = 0;
    other.graphicsMhz = 1485, other.memoryMhz = 7000, other.smMhz = 1485;
    // Only this device sets the highest clocks, which the older library's single perf level is
    // built from.
    other.maxGraphicsMhz = 1530, other.maxMemoryMhz = 7000, other.maxSmMhz = 1530;
    other.fanPercent = 42;
    other.gpuPercent = 87, other.memoryControllerPercent = 35;
    other.memoryTotal = 8ull << 30, other.memoryFree = 6ull << 30;
}

// The fixture holds three display controllers: NVIDIA on buses 1 and 2 and an i915 function on bus
// 5. Together with the kernel release and module version, this lets each GPU the library reports
// by bus get a driver text.
class NvmlBackendTest : public testing::Test {
protected:
    void SetUp() override
    {
        tree.write("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
        tree.write("sys/module/nvidia/version", "550.54.14\n");
        tree.addPciFunction({"0000:01:00.0", "0x030000", "0x10de", "0x2bad", "0x1043", "0x1111", "0xa1", "0", "nvidia"});
        // This function's ids match the bus 2 device in fillTwoGpus, so the tables name it as the
        // GTX 480.
        tree.addPciFunction({"0000:02:00.0", "0x030000", "0x10de", "0x06c0", "0x1043", "0x8359", "0xa3", "1", "nvidia"});
        tree.addPciFunction({"0000:05:00.0", "0x030000", "0x8086", "0x3e92", "0x1043", "0x8694", "0x00", "0", "i915"});
    }
    void TearDown() override { KestrixInfo::destroyInstance(); }

    KestrixInfo* start(const FakeNvmlLibrary& library)
    {
        KestrixInfo* info = KestrixInfo::getInstance();
        SystemRoots roots = tree.roots();
        // The library path overrides the one from the tree, so each test chooses which library the
        // facade loads.
        roots.nvmlLibraryPath = library.path();
        info->setSystemRoots(roots);
        EXPECT_TRUE(info->initialise(0, 0, 32, 32, 2, 1, true));
        return info;
    }

    FixtureTree tree;
};

TEST_F(NvmlBackendTest, ListsEachGpuWithNameIdsAndDriver)
{
    FakeNvmlLibrary library(FAKE_NVML_PATH);
    fillTwoGpus(library.table());
    // A GPU whose reported address holds another device gets no driver text.
    library.table().deviceCount = 3;
    // The third device reports bus 5, where the tree holds the i915 function rather than an NVIDIA
    // one.
    library.table().devices[2] = fakeDevice(0x2BAD10DE, 5, "NVIDIA Stand-in GPU");
    KestrixInfo* info = start(library);
    ASSERT_EQ(info->getGpuCount(), 3u);
    EXPECT_STREQ(info->getGpuDriverVersion(2), "");
    // Library order first, bus order once sorted.
    EXPECT_STREQ(info->getGpuName(0), "NVIDIA GeForce GTX 480"); // the tables win over NVML's name
    EXPECT_STREQ(info->getGpuName(1), "NVIDIA Stand-in GPU");
    EXPECT_TRUE(info->sortGpusByBusId());
    EXPECT_STREQ(info->getGpuName(0), "NVIDIA Stand-in GPU");
    uint32_t vendor = 0, device = 0, subVendor = 0, subDevice = 0;
    // After sorting, index 1 is the bus 2 device, and its four ids come from the packed values
    // given to fakeDevice.
    ASSERT_TRUE(info->getGpuPciIds(1, &vendor, &device, &subVendor, &subDevice));
    EXPECT_EQ(vendor, 0x10DEu);
    EXPECT_EQ(device, 0x06C0u);
    EXPECT_EQ(subVendor, 0x1043u);
    EXPECT_EQ(subDevice, 0x8359u);
    EXPECT_STREQ(info->getGpuDriverVersion(0), "nvidia 550.54.14");
    EXPECT_STREQ(info->getGpuDriverVersion(1), "nvidia 550.54.14");
    // With the library started, the overall description is "Forceware" plus the library's driver
    // version. Each GPU instead gets the kernel module text.
    EXPECT_STREQ(info->getDriverDescription(), "Forceware 550.54.14");
    EXPECT_EQ(info->getAtiCardCount(), 0u);
    EXPECT_TRUE(info->shutdown());
    // One facade initialise and one shutdown give exactly one library init and one library
    // shutdown.
    EXPECT_EQ(library.table().initCalls, 1);
    EXPECT_EQ(library.table().shutdownCalls, 1);
}

TEST_F(NvmlBackendTest, ReadingsFollowTheLibrary)
{
    FakeNvmlLibrary library(FAKE_NVML_PATH);
    fillTwoGpus(library.table());
    KestrixInfo* info = start(library);
    ASSERT_EQ(info->getGpuCount(), 2u);

    float gpu = 0, board = -5, memory = -5, powerSupply = -5;
    // The other three outputs start at -5 to show that the call writes them.
    ASSERT_TRUE(info->getGpuTemperatures(0, &gpu, &board, &memory, &powerSupply));
    EXPECT_EQ(gpu, 70.0f);
    EXPECT_EQ(board, 0.0f); // no such sensor: the initial value
    EXPECT_EQ(memory, 0.0f);
    EXPECT_EQ(powerSupply, 0.0f);
    // Each call asks the library again instead of using a copy from initialise, so a changed
    // temperature shows up at once.
    library.table().devices[0].temperature = 74;
    ASSERT_TRUE(info->getGpuTemperatures(0, &gpu, nullptr, nullptr, nullptr));
    EXPECT_EQ(gpu, 74.0f);

    ASSERT_EQ(info->getGpuPerfLevelCount(0), 2u);
    int32_t id = -1;
    float core = 0, mem = 0, shader = 0, voltage = -1;
    // Level index 1 is state 8 with its own clocks. Voltage is written as 0.
    ASSERT_TRUE(info->getGpuPerfLevel(0, 1, &id, &core, &mem, &shader, &voltage));
    EXPECT_EQ(id, 8);
    EXPECT_EQ(core, 50.0f);
    EXPECT_EQ(mem, 135.0f);
    EXPECT_EQ(shader, 101.0f);
    EXPECT_EQ(voltage, 0.0f);
    // Level index 2 is past the two states, so the call fails.
    EXPECT_FALSE(info->getGpuPerfLevel(0, 2, &id, &core, &mem, &shader, &voltage));

    int32_t level = 99;
    ASSERT_TRUE(info->getGpuCurrentClocks(0, &level, &core, &mem, &shader, &voltage));
    EXPECT_EQ(level, 8);
    EXPECT_EQ(core, 51.0f); // what the GPU runs at, not the state's highest
    EXPECT_EQ(mem, 135.0f);
    EXPECT_EQ(shader, 101.0f);

    float percent = 0, rpm = 7;
    ASSERT_TRUE(info->getGpuFanSpeed(0, &percent, &rpm));
    EXPECT_EQ(percent, 40.0f);
    EXPECT_EQ(rpm, -1.0f); // NVML reports no tachometer

    float usage = 0, controller = 0;
    ASSERT_TRUE(info->getGpuUsage(0, &usage, &controller));
    EXPECT_EQ(usage, 12.0f);
    EXPECT_EQ(controller, 5.0f);

    uint32_t dedicated = 0, available = 0;
    float used = 0;
    ASSERT_TRUE(info->getGpuMemoryUsage(0, &dedicated, &available, &used));
    // Sizes are returned in kB: (1536 << 20) / 1024 is 1536 * 1024. The 25 percent used matches
    // (1536 - 1152) / 1536.
    EXPECT_EQ(dedicated, 1536u * 1024u);
    EXPECT_EQ(available, 1152u * 1024u);
    EXPECT_FLOAT_EQ(used, 25.0f);

    // Performance clocks by the library's own order, in kHz.
    ASSERT_EQ(info->getNvPerfClockLevelCount(0), 2u);
    float coreKhz = 0, memoryKhz = 0, shaderKhz = 0;
    // Clocks come from the library in MHz and are multiplied by 1000, so 700 MHz becomes 700000
    // kHz.
    ASSERT_TRUE(info->getNvPerfClocks(0, 0, &coreKhz, &memoryKhz, &shaderKhz));
    EXPECT_EQ(coreKhz, 700000.0f);
    EXPECT_EQ(memoryKhz, 1848000.0f);
    EXPECT_EQ(shaderKhz, 1401000.0f);
    // With two devices, GPU index 2 has no clock levels and its read fails. Level 2 is past the
    // end, and a null core output also makes the call fail.
    EXPECT_EQ(info->getNvPerfClockLevelCount(2), 0u);
    EXPECT_FALSE(info->getNvPerfClocks(2, 0, &coreKhz, &memoryKhz, &shaderKhz));
    EXPECT_FALSE(info->getNvPerfClocks(0, 2, &coreKhz, &memoryKhz, &shaderKhz));
    EXPECT_FALSE(info->getNvPerfClocks(0, 0, nullptr, &memoryKhz, &shaderKhz));
    EXPECT_TRUE(info->shutdown());
}

TEST_F(NvmlBackendTest, FailedReadingsLeaveTheOutputs)
{
    FakeNvmlLibrary library(FAKE_NVML_PATH);
    fillTwoGpus(library.table());
    KestrixInfo* info = start(library);
    ASSERT_EQ(info->getGpuCount(), 2u);
    // failing is a set of bits on the device, and each flag makes the matching library query fail.
    library.table().devices[0].failing
        = fake_nvml::kTemperature | fake_nvml::kFan | fake_nvml::kUtilization | fake_nvml::kMemory | fake_nvml::kPerformanceState;
    float value = -7.0f, second = -7.0f;
    EXPECT_FALSE(info->getGpuTemperatures(0, &value, nullptr, nullptr, nullptr));
    EXPECT_FALSE(info->getGpuFanSpeed(0, &value, &second));
    EXPECT_FALSE(info->getGpuUsage(0, &value, &second));
    uint32_t dedicated = 3, available = 3;
    EXPECT_FALSE(info->getGpuMemoryUsage(0, &dedicated, &available, &value));
    // The outputs keep the -7 and 3 set before the calls, showing that a failed query writes
    // nothing.
    EXPECT_EQ(value, -7.0f);
    EXPECT_EQ(second, -7.0f);
    EXPECT_EQ(dedicated, 3u);
    // The current state could not be asked: the level is not touched.
    int32_t level = 5;
    float core = -7.0f;
    EXPECT_FALSE(info->getGpuCurrentClocks(0, &level, &core, nullptr, nullptr, nullptr));
    EXPECT_EQ(level, 5);
    EXPECT_EQ(core, -7.0f);

    // A current state that is not one of the levels gives level -1.
    library.table().devices[0].failing = 0;
    library.table().devices[0].currentState = 5;
    // With the failures cleared, current state 5 is neither 0 nor 8. The call returns false, sets
    // level to -1 and leaves the clock output untouched.
    EXPECT_FALSE(info->getGpuCurrentClocks(0, &level, &core, nullptr, nullptr, nullptr));
    EXPECT_EQ(level, -1);
    EXPECT_EQ(core, -7.0f);

    // A board reporting no memory size answers, the use staying unknown.
    library.table().devices[0].memoryTotal = 0;
    float used = 0;
    // With a total of 0 no percentage can be formed, but the call still returns true and sets used
    // to -1.
    EXPECT_TRUE(info->getGpuMemoryUsage(0, &dedicated, &available, &used));
    EXPECT_EQ(used, -1.0f);
    EXPECT_TRUE(info->shutdown());
}

TEST_F(NvmlBackendTest, OlderLibraryAnswersWhatItHas)
{
    FakeNvmlLibrary library(FAKE_NVML_OLD_PATH);
    fillTwoGpus(library.table());
    library.table().deviceCount = 1;
    // Only the bus 1 device, with one state and its highest clocks set, is placed in slot 0.
    library.table().devices[0] = library.table().devices[1];
    KestrixInfo* info = start(library);
    ASSERT_EQ(info->getGpuCount(), 1u); // started through nvmlInit, listed through the plain names
    // No list of supported states: one level from the highest clocks.
    ASSERT_EQ(info->getGpuPerfLevelCount(0), 1u);
    int32_t id = -1, level = -5;
    float core = 0, memory = 0;
    // Level 0 has state id 0 and the highest clocks, 1530 and 7000. The shader and voltage outputs
    // may be null.
    ASSERT_TRUE(info->getGpuPerfLevel(0, 0, &id, &core, &memory, nullptr, nullptr));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(core, 1530.0f);
    EXPECT_EQ(memory, 7000.0f);
    ASSERT_TRUE(info->getGpuCurrentClocks(0, &level, &core, &memory, nullptr, nullptr));
    EXPECT_EQ(level, 0);
    EXPECT_EQ(core, 1485.0f);
    float percent = 3, usage = 0, controller = 0;
    // With this library, fan speed and memory usage fail and leave percent at 3, while utilisation
    // still answers.
    EXPECT_FALSE(info->getGpuFanSpeed(0, &percent, nullptr));
    EXPECT_EQ(percent, 3.0f);
    EXPECT_FALSE(info->getGpuMemoryUsage(0, nullptr, nullptr, &percent));
    EXPECT_TRUE(info->getGpuUsage(0, &usage, &controller));
    EXPECT_EQ(usage, 87.0f);
    EXPECT_TRUE(info->shutdown());
}

TEST_F(NvmlBackendTest, LibraryThatDoesNotStartListsNothing)
{
    // A non-zero initResult makes init fail, so the description falls back to the kernel module
    // text. Failures of the count or handle come after a successful init, so those cases keep the
    // Forceware text.
    const struct {
        const char* what;
        int initResult;
        uint32_t failing;
        const char* description; // the driver's version is known once the library started
    } cases[] = {
        {"init fails", 9, 0, "nvidia 550.54.14"},
        {"count fails", 0, fake_nvml::kCount, "Forceware 550.54.14"},
        {"no handle", 0, fake_nvml::kHandle, "Forceware 550.54.14"},
    };
    for (const auto& c : cases) {
        FakeNvmlLibrary library(FAKE_NVML_PATH);
        fillTwoGpus(library.table());
        library.table().initResult = c.initResult;
        library.table().failing = c.failing;
        KestrixInfo* info = start(library);
        EXPECT_EQ(info->getGpuCount(), 0u) << c.what;
        EXPECT_EQ(info->getNvPerfClockLevelCount(0), 0u) << c.what;
        EXPECT_STREQ(info->getDriverDescription(), c.description) << c.what;
        EXPECT_TRUE(info->shutdown());
        // Destroying the instance each round makes the next case start a new facade and a new
        // library session.
        KestrixInfo::destroyInstance();
    }
}

TEST_F(NvmlBackendTest, MissingLibraryListsNothing)
{
    KestrixInfo* info = KestrixInfo::getInstance();
    SystemRoots roots = tree.roots();
    // This path names a file that does not exist: no GPU is listed, yet initialise still returns
    // true.
    roots.nvmlLibraryPath = tree.root() / "no-such-libnvidia-ml.so.1";
    info->setSystemRoots(roots);
    ASSERT_TRUE(info->initialise(0, 0, 32, 32, 2, 1, true));
    EXPECT_EQ(info->getGpuCount(), 0u);
    EXPECT_TRUE(info->shutdown());
}

TEST_F(NvmlBackendTest, RepeatedStartWithoutAdapterListsEachGpuOnce)
{
    FakeNvmlLibrary library(FAKE_NVML_PATH);
    fillTwoGpus(library.table());
    FixtureTree bare; // no display controller: the start finds no adapter
    KestrixInfo* info = KestrixInfo::getInstance();
    SystemRoots roots = bare.roots();
    roots.nvmlLibraryPath = library.path();
    info->setSystemRoots(roots);
    // The library's init runs on both attempts. The count staying at 2 rather than 4 shows the
    // second attempt replaces the first list instead of adding to it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(info->initialise(0, 0, 32, 32, 2, 1, true));
        EXPECT_FALSE(info->isGraphicsDetected());
        EXPECT_EQ(info->getGpuCount(), 2u);
    }
    EXPECT_EQ(library.table().initCalls, 2);
    EXPECT_EQ(library.table().shutdownCalls, 1); // the first library session ended before the second
    KestrixInfo::destroyInstance();
    // destroyInstance ends the second session, so both inits end up paired with a shutdown.
    EXPECT_EQ(library.table().shutdownCalls, 2);
}

} // namespace
} // namespace Kestrixnm
