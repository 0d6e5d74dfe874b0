// AMD GPUs through the facade on fixture sysfs trees of the amdgpu driver:
// two cards, a runtime-suspended card, an APU without fan, missing files and
// values that are not numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "sysinfo/fixture_tree.h"
#include "sysinfo/kestrix_info.h"

namespace Kestrixnm {
namespace {

using sysinfo_test::FixtureTree;
using sysinfo_test::PciFunction;

class AmdgpuBackendTest : public testing::Test {
protected:
    // There are four PCI functions: three bound to amdgpu and one bound to nvidia. The kernel
    // release written here becomes part of the driver version text.
    void SetUp() override
    {
        tree.write("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
        // The id database names only device 164e, which is card1. Card0's name does not come from
        // this file, since 68f9 is missing from it.
        tree.write("pci.ids", "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n\t164e  Raphael\n");
        // card0: a Radeon HD 6350 board with every file.
        addCard(0, {"0000:03:00.0", "0x030000", "0x1002", "0x68f9", "0x1002", "0x2126", "0x00", "1", "amdgpu"});
        writeCard("0000:03:00.0",
            {
                {"power/runtime_status", "active\n"},
                {"pp_dpm_sclk", "0: 300Mhz\n1: 600Mhz\n2: 1200Mhz *\nS: 19Mhz\n"},
                {"pp_dpm_mclk", "0: 400Mhz\n1: 1000Mhz *\n"},
                {"gpu_busy_percent", "73\n"},
                {"hwmon/hwmon3/temp1_label", "edge\n"},
                {"hwmon/hwmon3/temp1_input", "45500\n"},
                {"hwmon/hwmon3/temp2_label", "junction\n"},
                {"hwmon/hwmon3/temp2_input", "52000\n"},
                {"hwmon/hwmon3/temp3_label", "mem\n"},
                {"hwmon/hwmon3/temp3_input", "60000\n"},
                {"hwmon/hwmon3/pwm1", "128\n"},
                {"hwmon/hwmon3/pwm1_max", "255\n"},
                {"hwmon/hwmon3/fan1_input", "1500\n"},
                {"hwmon/hwmon3/freq1_label", "sclk\n"},
                {"hwmon/hwmon3/freq1_input", "1190000000\n"},
                {"hwmon/hwmon3/freq2_label", "mclk\n"},
                {"hwmon/hwmon3/freq2_input", "1000000000\n"},
                {"hwmon/hwmon3/in0_input", "850\n"},
            });
        // These class/drm entries are a connector and a render node, not cardN entries.
        // ListsTheCardsBoundToAmdgpu still expects three GPUs.
        tree.link("sys/class/drm/card0-DP-1", "sys/bus/pci/devices/0000:03:00.0/drm/card0-DP-1");
        tree.link("sys/class/drm/renderD128", "sys/bus/pci/devices/0000:03:00.0/drm/renderD128");
        // The render node's device link points at card0's function, which is already listed
        // through card0.
        tree.link("sys/class/drm/renderD128/device", "sys/bus/pci/devices/0000:03:00.0");
        // card1: an APU without fan, unlabelled temperature, five clock levels, no hwmon clocks.
        addCard(1, {"0000:0a:00.0", "0x030000", "0x1002", "0x164e", "0x17aa", "0x3f1a", "0xc2", "0", "amdgpu"});
        writeCard("0000:0a:00.0",
            {
                {"pp_dpm_sclk", "0: 200Mhz\n1: 400Mhz\n2: 800Mhz *\n3: 1000Mhz\n4: 1400Mhz\n"},
                {"pp_dpm_mclk", "0: 400Mhz\n1: 933Mhz *\n"},
                {"gpu_busy_percent", "5\n"},
                {"hwmon/hwmon5/temp1_input", "41000\n"},
            });
        // card2: a runtime-suspended card whose files would answer.
        addCard(2, {"0000:0c:00.0", "0x030000", "0x1002", "0x68f9", "0x1002", "0x2126", "0x00", "0", "amdgpu"});
        writeCard("0000:0c:00.0",
            {
                {"power/runtime_status", "suspended\n"},
                {"pp_dpm_sclk", "0: 300Mhz *\n"},
                {"gpu_busy_percent", "0\n"},
                {"hwmon/hwmon7/temp1_input", "30000\n"},
                {"hwmon/hwmon7/pwm1", "60\n"},
            });
        // card3: another vendor's driver.
        addCard(3, {"0000:0e:00.0", "0x030000", "0x10de", "0x06c0", "0x1043", "0x8359", "0xa3", "0", "nvidia"});
    }
    // Destroying the singleton gives each test a fresh instance with no roots or GPUs left from an
    // earlier test.
    void TearDown() override { KestrixInfo::destroyInstance(); }

    void addCard(int number, const PciFunction& function)
    {
        tree.addPciFunction(function);
        // card<number>/device points at the function's folder, the same link the kernel makes.
        tree.link("sys/class/drm/card" + std::to_string(number) + "/device", "sys/bus/pci/devices/" + function.slot);
    }
    void writeCard(const std::string& slot, std::initializer_list<std::pair<const char*, const char*>> files)
    {
        for (const auto& [name, content] : files) {
            tree.write("sys/bus/pci/devices/" + slot + "/" + name, content);
        }
    }
    void writeCardFile(const std::string& slot, const std::string& name, const std::string& content)
    {
        tree.write("sys/bus/pci/devices/" + slot + "/" + name, content);
    }

    KestrixInfo* start()
    {
        KestrixInfo* info = KestrixInfo::getInstance();
        // The roots must be set before initialise so that all reads go to the tree.
        info->setSystemRoots(tree.roots());
        EXPECT_TRUE(info->initialise(0, 0, 32, 32, 2, 1, true));
        return info;
    }

    FixtureTree tree;
};

TEST_F(AmdgpuBackendTest, ListsTheCardsBoundToAmdgpu)
{
    KestrixInfo* info = start();
    // Card3 is bound to nvidia and is not counted; cards 0 to 2 are.
    ASSERT_EQ(info->getGpuCount(), 3u);
    EXPECT_EQ(info->getAtiCardCount(), 3u);
    EXPECT_STREQ(info->getGpuName(0), "ATI Radeon HD 6350");
    EXPECT_STREQ(info->getGpuName(1), "Advanced Micro Devices, Inc. [AMD/ATI] Raphael");
    EXPECT_STREQ(info->getGpuName(2), "ATI Radeon HD 6350");
    uint32_t vendor = 0, device = 0, subVendor = 0, subDevice = 0;
    ASSERT_TRUE(info->getGpuPciIds(1, &vendor, &device, &subVendor, &subDevice));
    EXPECT_EQ(vendor, 0x1002u);
    EXPECT_EQ(device, 0x164Eu);
    EXPECT_EQ(subVendor, 0x17AAu);
    EXPECT_EQ(subDevice, 0x3F1Au);
    // The driver version is the driver's name plus the kernel release from
    // proc/sys/kernel/osrelease.
    EXPECT_STREQ(info->getGpuDriverVersion(1), "amdgpu 6.1.0-18-amd64");
    // Bus 0x0a sorts after bus 3 and before bus 0x0c.
    EXPECT_TRUE(info->sortGpusByBusId());
    EXPECT_STREQ(info->getGpuName(1), "Advanced Micro Devices, Inc. [AMD/ATI] Raphael");
    EXPECT_TRUE(info->shutdown());
}

TEST_F(AmdgpuBackendTest, ReadingsOfACardWithEveryFile)
{
    KestrixInfo* info = start();
    float gpu = 0, board = -3, memory = 0;
    ASSERT_TRUE(info->getGpuTemperatures(0, &gpu, &board, &memory, nullptr));
    // The sensor gives millidegrees: 45500 is 45.5 °C from the "edge" sensor and 60000 is 60 °C
    // from "mem". "junction" is not the board temperature, so board is set to 0 and not left at
    // -3.
    EXPECT_EQ(gpu, 45.5f);
    EXPECT_EQ(memory, 60.0f);
    EXPECT_EQ(board, 0.0f);

    float percent = 0, rpm = 0;
    ASSERT_TRUE(info->getGpuFanSpeed(0, &percent, &rpm));
    // 128 of pwm1_max 255 is 50.196 %, which is about 50.2.
    EXPECT_NEAR(percent, 50.2f, 0.01f);
    EXPECT_EQ(rpm, 1500.0f);

    // Three shader levels paired with two memory levels; the deep-sleep line is no level.
    ASSERT_EQ(info->getGpuPerfLevelCount(0), 3u);
    // Memory has only two levels, so shader level 2 pairs with the last memory level, 1000 MHz.
    const float expected[][2] = {{300, 400}, {600, 1000}, {1200, 1000}};
    for (uint32_t level = 0; level < 3; ++level) {
        int32_t id = -1;
        float core = 0, mem = 0, shader = -1, voltage = -1;
        ASSERT_TRUE(info->getGpuPerfLevel(0, level, &id, &core, &mem, &shader, &voltage));
        EXPECT_EQ(id, static_cast<int32_t>(level));
        EXPECT_EQ(core, expected[level][0]);
        EXPECT_EQ(mem, expected[level][1]);
        EXPECT_EQ(shader, 0.0f);
        EXPECT_EQ(voltage, 0.0f);
    }

    int32_t level = -5;
    float core = 0, mem = 0, shader = -1, voltage = 0;
    ASSERT_TRUE(info->getGpuCurrentClocks(0, &level, &core, &mem, &shader, &voltage));
    // The starred line "2: 1200Mhz *" sets level 2. freq1_input is 1190000000 Hz, which is 1190
    // MHz, and in0_input 850 mV is 0.85 V.
    EXPECT_EQ(level, 2);
    EXPECT_EQ(core, 1190.0f); // measured, not the level's
    EXPECT_EQ(mem, 1000.0f);
    EXPECT_EQ(shader, 0.0f);
    EXPECT_FLOAT_EQ(voltage, 0.85f);

    float usage = 0, controller = -9;
    ASSERT_TRUE(info->getGpuUsage(0, &usage, &controller));
    EXPECT_EQ(usage, 73.0f);
    EXPECT_EQ(controller, -9.0f); // AMD reports no memory-controller load

    uint32_t dedicated = 0;
    // No dedicated-memory figure is read for this card, so the call reports false.
    EXPECT_FALSE(info->getGpuMemoryUsage(0, &dedicated, nullptr, nullptr));

    const AdlAdapter* adapter = info->getAtiAdapter(0);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->adapterIndex, 0);
    ASSERT_EQ(adapter->levels.size(), 3u);
    // 1200 MHz is 120000 in units of 10 kHz.
    EXPECT_EQ(adapter->levels[2].engineClock, 120000); // 10 kHz units
    EXPECT_EQ(adapter->levels[2].memoryClock, 100000);
    EXPECT_EQ(adapter->levels[2].vddc, 0);
    // refreshAtiPerfLevels reads pp_dpm_sclk again, so the new 1300 MHz level appears as 130000.
    writeCardFile("0000:03:00.0", "pp_dpm_sclk", "0: 300Mhz *\n1: 700Mhz\n2: 1300Mhz\n");
    ASSERT_TRUE(info->refreshAtiPerfLevels(0));
    EXPECT_EQ(info->getAtiAdapter(0)->levels[2].engineClock, 130000);
    // Index 3 is beyond the three GPUs, so there is no adapter to refresh or return.
    EXPECT_FALSE(info->refreshAtiPerfLevels(3));
    EXPECT_EQ(info->getAtiAdapter(3), nullptr);
    EXPECT_TRUE(info->shutdown());
}

TEST_F(AmdgpuBackendTest, ApuWithoutFanAndMoreThanThreeLevels)
{
    KestrixInfo* info = start();
    float gpu = 0;
    ASSERT_TRUE(info->getGpuTemperatures(1, &gpu, nullptr, nullptr, nullptr));
    EXPECT_EQ(gpu, 41.0f); // the only sensor, unlabelled
    float percent = 7, rpm = 7;
    EXPECT_FALSE(info->getGpuFanSpeed(1, &percent, &rpm));
    // A failing call leaves its outputs as they were.
    EXPECT_EQ(percent, 7.0f);
    ASSERT_EQ(info->getGpuPerfLevelCount(1), 5u);
    float core = 0, memory = 0;
    ASSERT_TRUE(info->getGpuPerfLevel(1, 4, nullptr, &core, &memory, nullptr, nullptr));
    EXPECT_EQ(core, 1400.0f);
    // Level 4 pairs with the last memory level, 933 MHz, the same way levels beyond the memory
    // list do on card0.
    EXPECT_EQ(memory, 933.0f);
    int32_t level = -5;
    float voltage = -1;
    ASSERT_TRUE(info->getGpuCurrentClocks(1, &level, &core, &memory, nullptr, &voltage));
    EXPECT_EQ(level, 2);
    EXPECT_EQ(core, 800.0f); // no measured clock: the starred level's
    EXPECT_EQ(memory, 933.0f);
    // There is no in0_input, so the voltage is 0.
    EXPECT_EQ(voltage, 0.0f);
    EXPECT_TRUE(info->shutdown());
}

TEST_F(AmdgpuBackendTest, SuspendedCardIsNotRead)
{
    // The runtime_status of "suspended" blocks every reading, even though the card's files hold
    // values.
    KestrixInfo* info = start();
    // The temperature getter answers for AMD even without a reading: the initial values.
    float gpu = -1;
    EXPECT_TRUE(info->getGpuTemperatures(2, &gpu, nullptr, nullptr, nullptr));
    EXPECT_EQ(gpu, 0.0f);
    float value = -7, second = -7;
    EXPECT_FALSE(info->getGpuFanSpeed(2, &value, &second));
    EXPECT_FALSE(info->getGpuUsage(2, &value, &second));
    EXPECT_EQ(info->getGpuPerfLevelCount(2), 0u);
    int32_t level = 4;
    EXPECT_FALSE(info->getGpuCurrentClocks(2, &level, &value, &second, nullptr, nullptr));
    // A refused call does not touch level or value.
    EXPECT_EQ(level, 4);
    EXPECT_EQ(value, -7.0f);
    EXPECT_FALSE(info->refreshAtiPerfLevels(2));
    // Awake again, it answers.
    writeCardFile("0000:0c:00.0", "power/runtime_status", "active\n");
    EXPECT_TRUE(info->getGpuUsage(2, &value, nullptr));
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(info->getGpuTemperatures(2, &gpu, nullptr, nullptr, nullptr));
    EXPECT_EQ(gpu, 30.0f);
    EXPECT_TRUE(info->shutdown());
}

TEST_F(AmdgpuBackendTest, MissingAndGarbageFilesReadAsUnavailable)
{
    // Each case damages one file of card0, starts the instance again, checks the readings and
    // restores the file. The cases are an unreadable level, a gap in level numbers, a wrong unit,
    // a missing file, a non-number, 250 %, an empty value, pwm1_max of 0, a prefixed RPM and a
    // decimal frequency.
    const struct {
        const char* file;
        const char* content; // nullptr: the file is removed
    } cases[] = {
        {"pp_dpm_sclk", "0: fast\n1: 600Mhz *\n"},
        {"pp_dpm_sclk", "0: 300Mhz\n2: 600Mhz *\n"},
        {"pp_dpm_sclk", "0: 300Ghz *\n"},
        {"pp_dpm_sclk", nullptr},
        {"gpu_busy_percent", "lots\n"},
        {"gpu_busy_percent", "250\n"},
        {"hwmon/hwmon3/temp1_input", "-\n"},
        {"hwmon/hwmon3/pwm1_max", "0\n"},
        {"hwmon/hwmon3/fan1_input", "x1500\n"},
        {"hwmon/hwmon3/freq1_input", "1.2GHz\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + (c.content ? c.content : "(missing)"));
        const std::string slot = "0000:03:00.0";
        const auto path = tree.root() / "sys/bus/pci/devices" / slot / c.file;
        std::string original;
        {
            std::ifstream in(path);
            // The original is read before the change. For the missing-file case the read happens
            // before the removal, so the write at the end brings the file back.
            original.assign(std::istreambuf_iterator<char>(in), {});
        }
        if (c.content != nullptr) {
            writeCardFile(slot, c.file, c.content);
        } else {
            std::filesystem::remove(path);
        }
        KestrixInfo* info = start();
        const std::string file = c.file;
        int32_t level = 9;
        float core = -1, memory = -1, percent = -1, rpm = -1, usage = -1, gpu = -1;
        const bool clocks = info->getGpuCurrentClocks(0, &level, &core, &memory, nullptr, nullptr);
        const bool fan = info->getGpuFanSpeed(0, &percent, &rpm);
        const bool busy = info->getGpuUsage(0, &usage, nullptr);
        info->getGpuTemperatures(0, &gpu, nullptr, nullptr, nullptr);
        if (file == "pp_dpm_sclk") {
            // Any damaged pp_dpm_sclk leaves no levels and level -1, while the clock still comes
            // from freq1_input: 1190 MHz.
            EXPECT_EQ(info->getGpuPerfLevelCount(0), 0u);
            EXPECT_TRUE(clocks); // measured by hwmon
            EXPECT_EQ(level, -1);
            EXPECT_EQ(core, 1190.0f);
        } else if (file == "gpu_busy_percent") {
            EXPECT_FALSE(busy);
            EXPECT_EQ(usage, -1.0f);
        } else if (file.ends_with("temp1_input")) {
            EXPECT_EQ(gpu, 0.0f); // no reading: the initial value
        } else if (file.ends_with("pwm1_max")) {
            EXPECT_TRUE(fan); // the RPM still answers
            // A pwm1_max of 0 gives no percentage, so percent is 0 while the RPM still answers.
            EXPECT_EQ(percent, 0.0f);
            EXPECT_EQ(rpm, 1500.0f);
        } else if (file.ends_with("fan1_input")) {
            EXPECT_TRUE(fan);
            EXPECT_EQ(rpm, 0.0f);
        } else if (file.ends_with("freq1_input")) {
            EXPECT_TRUE(clocks);
            // When freq1_input cannot be read, the clock falls back to the starred level, 1200
            // MHz.
            EXPECT_EQ(core, 1200.0f); // the starred level's
        }
        EXPECT_TRUE(info->shutdown());
        writeCardFile(slot, c.file, original);
    }
}

TEST_F(AmdgpuBackendTest, NoDrmFolderListsNothing)
{
    FixtureTree bare;
    // The function is bound to amdgpu, but sys/class/drm does not exist, so no GPU is listed.
    bare.addPciFunction({"0000:03:00.0", "0x030000", "0x1002", "0x68f9", "0x1002", "0x2126", "0x00", "1", "amdgpu"});
    KestrixInfo* info = KestrixInfo::getInstance();
    info->setSystemRoots(bare.roots());
    ASSERT_TRUE(info->initialise(0, 0, 32, 32, 2, 1, true));
    EXPECT_EQ(info->getGpuCount(), 0u);
    EXPECT_EQ(info->getAtiAdapter(0), nullptr);
    EXPECT_TRUE(info->shutdown());
}

} // namespace
} // namespace Kestrixnm
