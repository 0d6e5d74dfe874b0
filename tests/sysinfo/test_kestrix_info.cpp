// The facade's lifecycle and summary on fixture machines, with the OpenGL
// probe given no display so that the trees alone decide.
#include <gtest/gtest.h>

#include "sysinfo/fixture_tree.h"
#include "sysinfo/kestrix_info.h"

namespace Kestrixnm {
namespace {

using sysinfo_test::FixtureTree;
using sysinfo_test::PciFunction;

// The fixture writes the proc, etc and sysfs files the facade reads into a FixtureTree. Each test
// then adds its own PCI functions before calling start.
class KestrixInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // getCpuName returns the text after the colon on the "model name" line.
        tree.write("proc/cpuinfo", "processor\t: 0\nmodel name\t: Fixture CPU @ 3.00GHz\n");
        // MemTotal is in kB and getPhysicalMemoryKb returns it unchanged (8388608).
        tree.write("proc/meminfo", "MemTotal:        8388608 kB\n");
        tree.write("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
        tree.write("proc/sys/kernel/arch", "x86_64\n");
        tree.write("etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        // The nvidia module version becomes the driver description for an NVIDIA adapter, as in
        // "nvidia 550.54.14".
        tree.write("sys/module/nvidia/version", "550.54.14\n");
    }
    // KestrixInfo is a single shared instance. Destroying it after each test keeps one test's
    // state out of the next.
    void TearDown() override { KestrixInfo::destroyInstance(); }

    KestrixInfo* start()
    {
        KestrixInfo* info = KestrixInfo::getInstance();
        // The roots have to be set before initialise, because initialise reads the machine through
        // them.
        info->setSystemRoots(tree.roots());
        EXPECT_TRUE(info->initialise(0, 0, 32, 32, 2, 1, true));
        return info;
    }

    FixtureTree tree;
};

// kNvidia has boot_vga "0" and kAmd has "1", so when both are present the AMD function is the boot
// adapter.
const PciFunction kNvidia {"0000:01:00.0", "0x030000", "0x10de", "0x06c0", "0x1043", "0x8359", "0xa3", "0", "nvidia"};
const PciFunction kAmd {"0000:02:00.0", "0x030000", "0x1002", "0x68f9", "0x1002", "0x2126", "0x00", "1", "amdgpu"};

TEST_F(KestrixInfoTest, NamesTheBootAdapterAmongTwo)
{
    tree.addPciFunction(kNvidia);
    tree.addPciFunction(kAmd);
    KestrixInfo* info = start();
    ASSERT_TRUE(info->isGraphicsDetected());
    EXPECT_EQ(info->getPrimaryVendorId(), 0x1002);
    EXPECT_EQ(info->getPrimaryDeviceId(), 0x68F9);
    EXPECT_EQ(info->getVendorKind(), kVendorAmd);
    // The id text puts the subsystem device before its vendor: subsystem vendor 0x1002 and device
    // 0x2126 give SUBSYS_21261002.
    EXPECT_STREQ(info->getPrimaryDeviceIdString(), "PCI\\VEN_1002&DEV_68F9&SUBSYS_21261002&REV_00");
    EXPECT_STREQ(info->getPrimaryGpuName(), "ATI Radeon HD 6350");
    // For a non-NVIDIA adapter, the description is the kernel driver name followed by the release
    // text from osrelease.
    EXPECT_STREQ(info->getDriverDescription(), "amdgpu 6.1.0-18-amd64");
    EXPECT_STREQ(info->getCatalystVersion(), "");
    EXPECT_STREQ(info->getCpuName(), "Fixture CPU @ 3.00GHz");
    EXPECT_EQ(info->getPhysicalMemoryKb(), 8388608u);
    // The OS name is built from four parts: "Linux", the osrelease text, "64-bit" for the x86_64
    // arch, and the os-release PRETTY_NAME in brackets.
    EXPECT_STREQ(info->getOsName(), "Linux 6.1.0-18-amd64 64-bit [Debian GNU/Linux 12 (bookworm)]");
    EXPECT_TRUE(info->shutdown());
}

TEST_F(KestrixInfoTest, NamesAnNvidiaAdapterWithItsDriver)
{
    PciFunction nvidia = kNvidia;
    // Making the NVIDIA function the boot adapter makes it the primary. Its name then comes from
    // the tables by device 0x06C0.
    nvidia.bootVga = "1";
    tree.addPciFunction(nvidia);
    tree.addPciFunction(kAmd);
    KestrixInfo* info = start();
    ASSERT_TRUE(info->isGraphicsDetected());
    EXPECT_EQ(info->getPrimaryVendorId(), 0x10DE);
    EXPECT_EQ(info->getPrimaryDeviceId(), 0x06C0);
    EXPECT_EQ(info->getVendorKind(), kVendorNvidia);
    EXPECT_STREQ(info->getPrimaryGpuName(), "NVIDIA GeForce GTX 480");
    EXPECT_STREQ(info->getDriverDescription(), "nvidia 550.54.14");
    EXPECT_TRUE(info->shutdown());
}

TEST_F(KestrixInfoTest, UnlistedDeviceIsNamedFromThePciIdDatabase)
{
    tree.addPciFunction({"0000:00:02.0", "0x030000", "0x1af4", "0x1050", "0x1af4", "0x1100", "0x01", "1", ""});
    // Device 0x1050 under vendor 0x1AF4 is not in the name tables, so the name is the pci.ids
    // vendor and device names joined by a space. The empty driver field gives "Unknown version".
    tree.write("pci.ids", "1af4  Red Hat, Inc.\n\t1050  Virtio 1.0 GPU\n");
    KestrixInfo* info = start();
    ASSERT_TRUE(info->isGraphicsDetected());
    EXPECT_STREQ(info->getPrimaryGpuName(), "Red Hat, Inc. Virtio 1.0 GPU");
    EXPECT_EQ(info->getVendorKind(), kVendorOther);
    EXPECT_STREQ(info->getDriverDescription(), "Unknown version");
    EXPECT_TRUE(info->shutdown());
}

TEST_F(KestrixInfoTest, NoGpusAndNoOpenGlLeaveTheMissingValues)
{
    // These roots give no NVML library, so no GPU is listed. Every per-GPU getter for index 0 then
    // returns false, null or 0.
    tree.addPciFunction(kAmd);
    KestrixInfo* info = start();
    EXPECT_EQ(info->getGpuCount(), 0u);
    EXPECT_FALSE(info->sortGpusByBusId());
    EXPECT_EQ(info->getGpuName(0), nullptr);
    EXPECT_EQ(info->getGpuDriverVersion(0), nullptr);
    float temperature = 5.0f;
    // A failed reading leaves its output alone, so temperature keeps its 5.0.
    EXPECT_FALSE(info->getGpuTemperatures(0, &temperature, nullptr, nullptr, nullptr));
    EXPECT_EQ(temperature, 5.0f);
    EXPECT_FALSE(info->getGpuPciIds(0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(info->getGpuPerfLevelCount(0), 0u);
    EXPECT_EQ(info->getNvPerfClockLevelCount(0), 0u);
    EXPECT_EQ(info->getAtiCardCount(), 0u);
    EXPECT_EQ(info->getAtiAdapter(0), nullptr);
    EXPECT_FALSE(info->refreshAtiPerfLevels(0));
    // With no display the facade reports OpenGL 1.1, a 1024 viewport and no MSAA modes. Asking for
    // the samples at index getMsaaModeCount(), one past the end, gives 0.
    EXPECT_EQ(info->getGlMajorVersion(), 1);
    EXPECT_EQ(info->getGlMinorVersion(), 1);
    EXPECT_EQ(info->getMaxViewportWidth(), 1024);
    EXPECT_EQ(info->getMsaaModeCount(), 0u);
    EXPECT_EQ(info->getMsaaModeSamples(info->getMsaaModeCount()), 0);
    EXPECT_FALSE(info->hasCapability(25));
    EXPECT_FALSE(info->hasCapability(49));
    // A negative capability index also returns false.
    EXPECT_FALSE(info->hasCapability(-1));
    EXPECT_EQ(info->getPhysXVersion(), 0u);
    EXPECT_TRUE(info->shutdown());
}

TEST_F(KestrixInfoTest, SecondInitialiseAfterAStartReturnsAtOnce)
{
    tree.addPciFunction(kAmd);
    KestrixInfo* info = start();
    ASSERT_TRUE(info->isGraphicsDetected());
    // A changed machine is not looked at again.
    info->setSystemRoots(FixtureTree().roots());
    EXPECT_TRUE(info->initialise(0, 0, 32, 32, 2, 1, true));
    EXPECT_EQ(info->getPrimaryVendorId(), 0x1002);
    EXPECT_TRUE(info->shutdown());
    // Shutdown deleted the facade: the next one starts empty.
    EXPECT_FALSE(KestrixInfo::getInstance()->isGraphicsDetected());
    // Shutting down the fresh, never-started facade returns false.
    EXPECT_FALSE(KestrixInfo::getInstance()->shutdown());
}

TEST_F(KestrixInfoTest, NoDisplayControllerAndNoOpenGlIsNotDetected)
{
    KestrixInfo* info = start();
    // With no display controller nothing is detected, the primary vendor id is -1, and shutdown
    // returns false.
    EXPECT_FALSE(info->isGraphicsDetected());
    EXPECT_EQ(info->getPrimaryVendorId(), -1);
    EXPECT_FALSE(info->shutdown());
}

// A caller that draws nothing asks for no probe: it starts whether or not
// there is an adapter, and the adapter is still named when there is one.
TEST_F(KestrixInfoTest, WithoutTheProbeTheSummaryNeedsNoDisplayController)
{
    KestrixInfo* info = KestrixInfo::getInstance();
    info->setSystemRoots(tree.roots());
    // With 0, 0 where start passes 2, 1, initialise returns true even without a display
    // controller. The CPU, memory and OpenGL defaults are still filled in.
    ASSERT_TRUE(info->initialise(0, 0, 32, 32, 0, 0, true));
    EXPECT_FALSE(info->isGraphicsDetected());
    // With no adapter the primary GPU name is an empty string, not null.
    EXPECT_STREQ(info->getPrimaryGpuName(), "");
    EXPECT_STREQ(info->getCpuName(), "Fixture CPU @ 3.00GHz");
    EXPECT_EQ(info->getPhysicalMemoryKb(), 8388608u);
    EXPECT_EQ(info->getGlMajorVersion(), 1);
    EXPECT_TRUE(info->shutdown());

    tree.addPciFunction(kAmd);
    // The shutdown above deleted the instance, so getInstance must be called again before the
    // second start.
    info = KestrixInfo::getInstance();
    info->setSystemRoots(tree.roots());
    ASSERT_TRUE(info->initialise(0, 0, 32, 32, 0, 0, true));
    EXPECT_TRUE(info->isGraphicsDetected());
    EXPECT_STREQ(info->getPrimaryGpuName(), "ATI Radeon HD 6350");
    EXPECT_TRUE(info->shutdown());
}

} // namespace
} // namespace Kestrixnm
