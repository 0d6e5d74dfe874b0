// Display controllers from a fixture sysfs tree, and names from a fixture
// PCI id database.
#include <gtest/gtest.h>

#include "sysinfo/fixture_tree.h"
#include "sysinfo/pci_adapters.h"
#include "sysinfo/pci_id_database.h"

namespace Kestrixnm {
namespace {

using sysinfo_test::FixtureTree;
using sysinfo_test::PciFunction;

const PciFunction kHostBridge{"0000:00:00.0", "0x060000", "0x8086", "0x1237", "", "", "0x02", "", ""};
const PciFunction kNvidia{"0000:01:00.0", "0x030000", "0x10de", "0x06c0", "0x1043", "0x8359", "0xa3", "0", "nvidia"};
const PciFunction kAmd{"0000:02:00.0", "0x030000", "0x1002", "0x68f9", "0x1002", "0x2126", "0x00", "1", "amdgpu"};

TEST(PciAdapters, ListsOnlyDisplayControllersInAddressOrder) {
    FixtureTree tree;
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
    EXPECT_EQ(adapterDeviceIdText(adapters[1]), "PCI\\VEN_1002&DEV_68F9&SUBSYS_21261002&REV_00");
}

TEST(PciAdapters, PrimaryIsTheBootAdapterElseTheFirst) {
    FixtureTree withBoot;
    withBoot.addPciFunction(kNvidia);
    withBoot.addPciFunction(kAmd);
    EXPECT_EQ(choosePrimaryAdapter(listPciDisplayAdapters(withBoot.roots().sysfsRoot))->slot, "0000:02:00.0");

    FixtureTree withoutBoot;
    PciFunction amd = kAmd;
    amd.bootVga.clear();
    withoutBoot.addPciFunction(amd);
    withoutBoot.addPciFunction(kNvidia);
    EXPECT_EQ(choosePrimaryAdapter(listPciDisplayAdapters(withoutBoot.roots().sysfsRoot))->slot, "0000:01:00.0");

    FixtureTree empty;
    EXPECT_FALSE(choosePrimaryAdapter(listPciDisplayAdapters(empty.roots().sysfsRoot)).has_value());
}

TEST(PciAdapters, BadAttributesGiveMissingIds) {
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

TEST(PciIdDatabase, NamesTheDeviceUnderItsVendor) {
    FixtureTree tree;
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
    EXPECT_EQ(pciDeviceName(database, 0x10DE, 0x2684), "NVIDIA Corporation AD102 [GeForce RTX 4090]");
    EXPECT_EQ(pciDeviceName(database, 0x1002, 0x73BF),
              "Advanced Micro Devices, Inc. [AMD/ATI] Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]");
    EXPECT_EQ(pciDeviceName(database, 0x10DE, 0x73BF), "");  // listed only under another vendor
    EXPECT_EQ(pciDeviceName(database, 0x5333, 0x9042), "");
    EXPECT_EQ(pciDeviceName(tree.root() / "missing.ids", 0x10DE, 0x2684), "");
    EXPECT_EQ(pciDeviceName("", 0x10DE, 0x2684), "");
}

}  // namespace
}  // namespace Kestrixnm
