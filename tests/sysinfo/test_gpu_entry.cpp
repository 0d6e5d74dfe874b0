// GPU records: vendor kinds and the stable bus-id order.
#include <gtest/gtest.h>

#include "sysinfo/gpu_entry.h"

namespace Kestrixnm {
namespace {

// vendorKindFromId maps each of the four vendor ids checked here to its own kind and -1 to
// kVendorUnknown. Any other id, such as 0x1AF4, gives kVendorOther.
TEST(GpuEntry, VendorKinds)
{
    EXPECT_EQ(vendorKindFromId(-1), kVendorUnknown);
    EXPECT_EQ(vendorKindFromId(0x10DE), kVendorNvidia);
    EXPECT_EQ(vendorKindFromId(0x1002), kVendorAmd);
    EXPECT_EQ(vendorKindFromId(0x5333), kVendorS3);
    EXPECT_EQ(vendorKindFromId(0x8086), kVendorIntel);
    EXPECT_EQ(vendorKindFromId(0x1AF4), kVendorOther);
}

TEST(GpuEntry, SortByBusIdKeepsEqualBusIdsInOrder)
{
    GpuList gpus;
    // An empty list makes sortGpusByBusId return false. A list with entries returns true.
    EXPECT_FALSE(sortGpusByBusId(gpus));
    const struct {
        int busId;
        const char* name;
    } order[] = {{3, "c"}, {1, "a1"}, {-1, "none"}, {1, "a2"}, {2, "b"}, {1, "a3"}};
    for (const auto& o : order) {
        auto gpu = std::make_unique<GpuEntry>();
        gpu->busId = o.busId;
        gpu->name = o.name;
        gpus.push_back(std::move(gpu));
    }
    EXPECT_TRUE(sortGpusByBusId(gpus));
    std::vector<std::string> names;
    for (const auto& gpu : gpus) {
        names.push_back(gpu->name);
    }
    EXPECT_EQ(names, (std::vector<std::string> {"none", "a1", "a2", "a3", "b", "c"}));
}

TEST(GpuEntry, StartsWithTheMissingReadings)
{
    // A default GpuEntry holds the values that mean "not read": name "unknown", busId and
    // fanPercent -1, gpuTemp 0 and no perf levels.
    const GpuEntry gpu;
    EXPECT_EQ(gpu.name, "unknown");
    EXPECT_EQ(gpu.busId, -1);
    EXPECT_EQ(gpu.fanPercent, -1.0f);
    EXPECT_EQ(gpu.gpuTemp, 0.0f);
    EXPECT_TRUE(gpu.perfLevels.empty());
}

} // namespace
} // namespace Kestrixnm
