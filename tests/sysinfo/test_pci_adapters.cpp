// Display controllers from a fixture sysfs tree, and names from a fixture
// PCI id database.
#include <gtest/gtest.h>

#include "sysinfo/fixture_tree.h"
#include "sysinfo/hardware_detection.h"
#include "sysinfo/pci_adapters.h"
#include "sysinfo/pci_id_database.h"

namespace Kestrixnm {
namespace {

using sysinfo_test::FixtureTree;
using sysinfo_test::PciFunction;

// Class 0x060000 is not a display controller, so this function is left out of the list.
const PciFunction kHostBridge {"0000:00:00.0", "0x060000", "0x8086", "0x1237", "", "", "0x02", "", ""};
const PciFunction kNvidia {"0000:01:00.0", "0x030000", "0x10de", "0x06c0", "0x1043", "0x8359", "0xa3", "0", "nvidia"};
const PciFunction kAmd {"0000:02:00.0", "0x030000", "0x1002", "0x68f9", "0x1002", "0x2126", "0x00", "1", "amdgpu"};

TEST(PciAdapters, ListsOnlyDisplayControllersInAddressOrder)
{
    FixtureTree tree;
    // The functions are added out of address order, yet the list comes back sorted by slot, 01
    // before 02.
    tree.addPciFunction(kAmd);
    tree.addPciFunction(kHostBridge);
    tree.addPciFunction(kNvidia);
    const auto adapters = listPciDisplayAdapters(tree.roots().sysfsRoot);
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0].slot, "0000:01:00.0");
    EXPECT_EQ(adapters[0].vendor, 0x10DEu);
    EXPECT_EQ(adapters[0].kernelDriver, "nvidia");
    EXPECT_FALSE(adapters[0].bootVga);
    EXPECT_EQ(adapters[1].slot, "0000:02:00.0");
    EXPECT_TRUE(adapters[1].bootVga);
    // SUBSYS puts the subsystem device (2126) before the subsystem vendor (1002), and REV is the
    // two-digit revision.
    EXPECT_EQ(adapterDeviceIdText(adapters[1]), "PCI\\VEN_1002&DEV_68F9&SUBSYS_21261002&REV_00");
}

TEST(PciAdapters, PrimaryIsTheBootAdapterElseTheFirst)
{
    FixtureTree withBoot;
    withBoot.addPciFunction(kNvidia);
    withBoot.addPciFunction(kAmd);
    // The AMD function has boot_vga 1, so it wins even though it was added second.
    EXPECT_EQ(choosePrimaryAdapter(listPciDisplayAdapters(withBoot.roots().sysfsRoot))->slot, "0000:02:00.0");

    FixtureTree withoutBoot;
    PciFunction amd = kAmd;
    // An empty boot_vga counts as not the boot adapter. The first in address order, 01:00.0, is
    // then chosen.
    amd.bootVga.clear();
    withoutBoot.addPciFunction(amd);
    withoutBoot.addPciFunction(kNvidia);
    EXPECT_EQ(choosePrimaryAdapter(listPciDisplayAdapters(withoutBoot.roots().sysfsRoot))->slot, "0000:01:00.0");

    FixtureTree empty;
    // With no adapters the result is an empty optional, so a caller must check it before using
    // ->slot.
    EXPECT_FALSE(choosePrimaryAdapter(listPciDisplayAdapters(empty.roots().sysfsRoot)).has_value());
}

TEST(PciAdapters, PrimaryIsTheAdapterThatRenders)
{
    // A management controller's VGA (boot_vga) beside the GPU that renders,
    // as on servers; hybrid laptops and virtual machines look alike.
    FixtureTree tree;
    // The boot adapter on 02:00.0 has vendor 0x1a03, which no renderer id below names. It is
    // chosen only when the ids match no other adapter.
    tree.addPciFunction({"0000:02:00.0", "0x030000", "0x1a03", "0x2000", "0x1a03", "0x2000", "0x41", "1", "ast"});
    tree.addPciFunction(kNvidia);
    // Class 0x030200 is still listed as a display controller, and it is the only adapter with
    // device 0x1DB6.
    tree.addPciFunction({"0000:03:00.0", "0x030200", "0x10de", "0x1db6", "0x10de", "0x12a2", "0xa1", "0", "nvidia"});
    const auto adapters = listPciDisplayAdapters(tree.roots().sysfsRoot);
    const struct {
        const char* what;
        RendererIds renderer;
        const char* slot;
    } cases[] = {
        {"vendor and device", {0x10DEu, 0x1DB6u}, "0000:03:00.0"},
        {"vendor only, from the vendor text", {0x10DEu, std::nullopt}, "0000:01:00.0"},
        {"device not listed: the vendor's first", {0x10DEu, 0x9999u}, "0000:01:00.0"},
        {"software renderer ids", {0xFFFFFFFFu, 0xFFFFFFFFu}, "0000:02:00.0"},
        {"nothing known", {}, "0000:02:00.0"},
    };
    for (const auto& c : cases) {
        // Renderer ids are tried in order. A vendor-and-device match wins, and a vendor match with
        // no device or an unlisted device takes that vendor's first adapter in address order. Ids
        // that match nothing, or no ids at all, fall back to the boot adapter.
        EXPECT_EQ(choosePrimaryAdapter(adapters, c.renderer)->slot, c.slot) << c.what;
    }
}

TEST(PciAdapters, RendererIdsFromTheProbe)
{
    GlProbeResult probe;
    probe.vendor = "NVIDIA Corporation";
    // With no driver ids, the vendor comes from the vendor text and the device stays empty.
    EXPECT_EQ(rendererIds(probe).vendor, 0x10DEu);
    EXPECT_FALSE(rendererIds(probe).device.has_value());
    probe.vendor = "AMD";
    EXPECT_EQ(rendererIds(probe).vendor, 0x1002u);
    probe.vendor = "Intel";
    EXPECT_EQ(rendererIds(probe).vendor, 0x8086u);
    probe.vendor = "Mesa"; // a software renderer names no PCI vendor
    EXPECT_FALSE(rendererIds(probe).vendor.has_value());
    // The driver's own ids come first.
    probe.rendererVendorId = 0x1002u;
    probe.rendererDeviceId = 0x73BFu;
    EXPECT_EQ(rendererIds(probe).vendor, 0x1002u);
    EXPECT_EQ(rendererIds(probe).device, 0x73BFu);
    // A default probe result gives no vendor.
    EXPECT_FALSE(rendererIds(GlProbeResult {}).vendor.has_value());
}

TEST(PciAdapters, BadAttributesGiveMissingIds)
{
    const struct {
        const char* what;
        std::string vendor;
    } cases[] = {
        {"garbage", "0xzz10"},
        {"too large", "0x123456"},
        {"empty", " \n"},
        {"oversized", std::string(10000, '1')},
        {"binary", std::string("0x10de\0\0", 8)},
    };
    // Each bad vendor text still lists the adapter, but with no vendor id. The id text is then
    // empty rather than partly filled; the binary case shows a valid prefix followed by NUL bytes
    // is rejected too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureTree tree;
        PciFunction nvidia = kNvidia;
        nvidia.vendor = c.vendor;
        tree.addPciFunction(nvidia);
        const auto adapters = listPciDisplayAdapters(tree.roots().sysfsRoot);
        ASSERT_EQ(adapters.size(), 1u);
        EXPECT_FALSE(adapters[0].vendor.has_value());
        EXPECT_EQ(adapterDeviceIdText(adapters[0]), "");
    }
}

TEST(PciIdDatabase, NamesTheDeviceUnderItsVendor)
{
    FixtureTree tree;
    // Vendor lines start at column 0 and device lines under one tab. Subsystem lines under two
    // tabs and the "C" class section do not change the results below.
    tree.write("pci.ids",
        "# comment\n"
        "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
        "\t73bf  Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]\n"
        "\t\t1002 0e3a  Radeon RX 6900 XT\n"
        "10de  NVIDIA Corporation\n"
        "\t2684  AD102 [GeForce RTX 4090]\n"
        "1234  Technical Corp.\n"
        "\t73bf  Not this one\n"
        "C 03  Display controller\n");
    const auto database = tree.roots().pciIdsPath;
    // The name is the vendor name and the device name joined by one space.
    EXPECT_EQ(pciDeviceName(database, 0x10DE, 0x2684), "NVIDIA Corporation AD102 [GeForce RTX 4090]");
    EXPECT_EQ(pciDeviceName(database, 0x1002, 0x73BF), "Advanced Micro Devices, Inc. [AMD/ATI] Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]");
    EXPECT_EQ(pciDeviceName(database, 0x10DE, 0x73BF), ""); // listed only under another vendor
    EXPECT_EQ(pciDeviceName(database, 0x5333, 0x9042), "");
    // A missing file and an empty path both give an empty name.
    EXPECT_EQ(pciDeviceName(tree.root() / "missing.ids", 0x10DE, 0x2684), "");
    EXPECT_EQ(pciDeviceName("", 0x10DE, 0x2684), "");
}

} // namespace
} // namespace Kestrixnm
