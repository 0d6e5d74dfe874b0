// Device identification text: forming it and reading its ids by position.
#include <gtest/gtest.h>

#include "sysinfo/device_id_text.h"

namespace Kestrixnm {
namespace {

// hex4 reads its four characters most significant first, so '1','0','d','e' and '1','0','D','E'
// both give 0x10DE.
TEST(DeviceIdText, Hex4ReadsUpperAndLowerCaseAlike)
{
    EXPECT_EQ(hex4('1', '0', 'D', 'E'), 0x10DE);
    EXPECT_EQ(hex4('1', '0', 'd', 'e'), 0x10DE);
    EXPECT_EQ(hex4('6', '8', 'f', '9'), 0x68F9);
    EXPECT_EQ(hex4('0', '0', '0', '0'), 0);
    // No validation: 'G' counts as 16.
    EXPECT_EQ(hex4('0', '0', '0', 'G'), 16);
}

TEST(DeviceIdText, ReadsTheIdsOfAnAmdBoard)
{
    // The SUBSYS field's eight hex digits split into two four-digit ids in written order: 2126
    // becomes subsysFirst and 1002 becomes subsysSecond. The REV digits stay text, so "00" is kept
    // as written.
    const AdapterIds ids = parseDeviceIdText("PCI\\VEN_1002&DEV_68F9&SUBSYS_21261002&REV_00");
    EXPECT_EQ(ids.vendorId, 0x1002);
    EXPECT_EQ(ids.deviceId, 0x68F9);
    EXPECT_EQ(ids.subsysFirst, 0x2126);
    EXPECT_EQ(ids.subsysSecond, 0x1002);
    EXPECT_EQ(ids.revisionText, "00");
}

TEST(DeviceIdText, FormsSubsystemDeviceBeforeSubsystemVendor)
{
    // Each id is padded to four upper-case hex digits, so 0x640 becomes 0640. SUBSYS holds the
    // subsystem device c960 before the subsystem vendor 1043, and the revision 0xa1 becomes A1.
    // Parsing the formed text then gives back the same ids.
    const std::string text = formatDeviceIdText(0x10de, 0x640, 0xc960, 0x1043, 0xa1);
    EXPECT_EQ(text, "PCI\\VEN_10DE&DEV_0640&SUBSYS_C9601043&REV_A1");
    const AdapterIds ids = parseDeviceIdText(text);
    EXPECT_EQ(ids.vendorId, 0x10DE);
    EXPECT_EQ(ids.deviceId, 0x0640);
    EXPECT_EQ(ids.subsysFirst, 0xC960);
    EXPECT_EQ(ids.subsysSecond, 0x1043);
}

TEST(DeviceIdText, ShortTextsLeaveTheMissingIdsUnknown)
{
    // Any field missing from the end of the text reads as -1. A SUBSYS with only four digits fills
    // subsysFirst and leaves subsysSecond at -1.
    const struct {
        const char* text;
        int vendor, device, first, second;
    } cases[] = {
        {"", -1, -1, -1, -1},
        {"PCI\\VEN_10DE", 0x10DE, -1, -1, -1},
        {"PCI\\VEN_10DE&DEV_0640&SUBSYS_C960", 0x10DE, 0x0640, 0xC960, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const AdapterIds ids = parseDeviceIdText(c.text);
        EXPECT_EQ(ids.vendorId, c.vendor);
        EXPECT_EQ(ids.deviceId, c.device);
        EXPECT_EQ(ids.subsysFirst, c.first);
        EXPECT_EQ(ids.subsysSecond, c.second);
    }
}

} // namespace
} // namespace Kestrixnm
