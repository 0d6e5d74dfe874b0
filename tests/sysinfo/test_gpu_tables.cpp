// GPU name tables: first match wins, the zero row ends a table, the AMD board
// told apart by its subsystem id, and the rows other code relies on.
#include <gtest/gtest.h>

#include <cstring>

#include "sysinfo/gpu_tables.h"

namespace Kestrixnm {
namespace {

// One lookup case holds the ids passed to gpuTableName and the full name expected. When that name
// is null, no row may match and lookupGpu must also return -1.
struct NameCase {
    int vendor, device, subsystem;
    const char* expected; // null: not listed
};

TEST(GpuTables, NamesGpusByVendorDeviceAndSubsystem)
{
    // AMD device 0x68F9 appears with two subsystem ids that give different names, so gpuTableName
    // must compare the subsystem for that board. The other rows pass 0 as the subsystem.
    const NameCase cases[] = {
        {0x10DE, 0x0291, 0, "NVIDIA GeForce 7900 GTO"}, // the second 0x0291 row is never found
        {0x10DE, 0x0090, 0, "NVIDIA GeForce 7800 GTX"},
        {0x10DE, 0x2684, 0, "NVIDIA GeForce RTX 4090"},
        {0x1002, 0x68F9, 0x2126, "ATI Radeon HD 6350"},
        {0x1002, 0x68F9, 0x1002, "ATI Radeon HD 5450"},
        {0x1002, 0x6898, 0, "ATI Radeon HD 5870"},
        {0x1002, 0x744C, 0, "AMD Radeon RX 7900 XT/7900 XTX"},
        {0x8086, 0x0102, 0, "Intel HD Graphics 2000"},
        {0x5333, 0x9042, 0, "S3 Graphics Chrome 430/440 Series"},
        {0x1039, 0x6330, 0, nullptr}, // vendor without a table
        {0x10DE, 0x0000, 0, nullptr}, // the zero row ends the table
        {0x10DE, 0xFFFF, 0, nullptr},
    };
    for (const NameCase& c : cases) {
        // The trace prints the pair in hex, so a failing case names its vendor:device pair in the
        // output.
        SCOPED_TRACE(testing::Message() << std::hex << c.vendor << ":" << c.device);
        const char* name = gpuTableName(c.vendor, c.device, c.subsystem);
        if (c.expected == nullptr) {
            EXPECT_EQ(name, nullptr);
            EXPECT_EQ(lookupGpu(c.vendor, c.device), -1);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.expected);
        }
    }
}

TEST(GpuTables, KeepsTheQuotedRowsWithTheirFigures)
{
    // lookupGpu returns an index into the vendor's table, here kGpuTableNvidia for 0x10DE.
    // ASSERT_GE stops the test before a negative index is used to read a row.
    const int g80 = lookupGpu(0x10DE, 0x0191);
    ASSERT_GE(g80, 0);
    const GpuTableRow& row = kGpuTableNvidia[g80];
    EXPECT_STREQ(row.codename, "G80");
    EXPECT_STREQ(row.shortName, "8800 GTX");
    EXPECT_EQ(row.direct3dLevel, 100);
    EXPECT_EQ(row.unifiedShaders, 128);
    EXPECT_EQ(row.textureUnits, 64);
    EXPECT_EQ(row.rops, 24);
    EXPECT_EQ(row.tdpWatts, 145);

    const int gf100 = lookupGpu(0x10DE, 0x06C0);
    // gpuCodename takes the vendor together with the index from lookupGpu. An index only points at
    // the right row when it is used with the same vendor it was looked up for.
    EXPECT_STREQ(gpuCodename(0x10DE, gf100), "GF100");
    EXPECT_EQ(kGpuTableNvidia[gf100].unifiedShaders, 480);

    const int intel = lookupGpu(0x8086, 0x0102);
    EXPECT_STREQ(gpuCodename(0x8086, intel), "GT1(HD2000)");
    // A row may carry an empty but non-null shortName.
    EXPECT_STREQ(kGpuTableIntel[intel].shortName, "");
}

TEST(GpuTables, AnAskedIdOfMinusOneFindsTheFirstMarkedRow)
{
    // Passing -1 as the device to lookupGpu returns a row rather than -1. For vendor 0x1002 that
    // row is RADEON 7500, codename R200.
    const int index = lookupGpu(0x1002, -1);
    ASSERT_GE(index, 0);
    EXPECT_STREQ(gpuFullName(0x1002, index), "RADEON 7500");
    EXPECT_STREQ(gpuCodename(0x1002, index), "R200");
    EXPECT_EQ(kGpuTableAmd[index].pixelShaders, 2);
}

TEST(GpuTables, UnknownIndexGivesUnknown)
{
    // Four inputs all give "Unknown" instead of reading a row: index -1, an index far past the end
    // (1 << 20), and a vendor with no table.
    EXPECT_STREQ(gpuFullName(0x10DE, -1), "Unknown");
    EXPECT_STREQ(gpuCodename(0x1002, -1), "Unknown");
    EXPECT_STREQ(gpuFullName(0x10DE, 1 << 20), "Unknown");
    EXPECT_STREQ(gpuFullName(0x1039, 0), "Unknown");
}

TEST(GpuTables, EveryRowIsCompleteUntilTheZeroRow)
{
    for (const GpuTableRow* table : {kGpuTableNvidia, kGpuTableAmd, kGpuTableS3, kGpuTableIntel}) {
        int rows = 0;
        // Each table ends at the first row whose fullName is null. Every row before it must have a
        // non-zero deviceId, a non-null codename and shortName, a non-empty fullName, and reserved
        // 0.
        for (; table[rows].fullName != nullptr; ++rows) {
            EXPECT_NE(table[rows].deviceId, 0);
            EXPECT_NE(table[rows].codename, nullptr);
            EXPECT_NE(table[rows].shortName, nullptr);
            EXPECT_GT(std::strlen(table[rows].fullName), 0u);
            EXPECT_EQ(table[rows].reserved, 0);
        }
        EXPECT_GT(rows, 10);
        // The ending row also has deviceId 0, which is why asking for device 0x0000 finds nothing.
        EXPECT_EQ(table[rows].deviceId, 0);
    }
}

} // namespace
} // namespace Kestrixnm
