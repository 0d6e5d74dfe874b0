// One demo scene after 16 s of simulated time is a liquid: streams and puddles of connected
// particles, not a spray over the ground.
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "fluid_test_support.h"
#include "physics/fluid_workloads.h"

using namespace fluidtest;

namespace {

// Neighbours of each listed particle closer than h, over a grid of cells of edge h.
std::vector<int> neighbourCounts(const physics::FluidBuffers& b, const std::vector<NxU32>& which, float h)
{
    // Cells have edge h, so any point closer than h lies in the 3 x 3 x 3 block of cells around
    // the query's cell.
    const auto cellOf = [h](float v) { return static_cast<long long>(std::floor(v / h)); };
    // Cell coordinates are mixed into one hash. Different cells may share a key, which only adds
    // candidates that the distance test then rejects.
    const auto key = [](long long x, long long y, long long z) { return (x * 73856093) ^ (y * 19349663) ^ (z * 83492791); };
    std::unordered_multimap<long long, NxU32> grid;
    for (NxU32 i = 0; i < b.count; ++i)
        grid.emplace(key(cellOf(b.positions[3 * i]), cellOf(b.positions[3 * i + 1]), cellOf(b.positions[3 * i + 2])), i);
    std::vector<int> counts;
    for (const NxU32 i : which) {
        const float* p = &b.positions[3 * i];
        int n = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto range = grid.equal_range(key(cellOf(p[0]) + dx, cellOf(p[1]) + dy, cellOf(p[2]) + dz));
                    for (auto it = range.first; it != range.second; ++it) {
                        const float* q = &b.positions[3 * it->second];
                        const float d2 = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
                        // q counts only when it is another particle strictly within h; comparing
                        // squares avoids a square root.
                        n += it->second != i && d2 < h * h;
                    }
                }
        counts.push_back(n);
    }
    return counts;
}

TEST(FluidDemoSteadyState, AfterSixteenSecondsTheDemoFluidIsALiquid)
{
    SdkPtr sdk = makeSdk();
    auto workload = physics::Workload::demo(*sdk, physics::SteppingMode::SingleThreaded, 1);
    ASSERT_TRUE(workload->valid());
    ASSERT_TRUE(workload->step(800));
    const physics::FluidBuffers& b = workload->buffers(0);
    // At least 20000 particles must be alive for the figures to describe the whole fluid.
    ASSERT_GT(b.count, 20000u);
    // The demo's particles live 15 s; older than 3 s means at most 12 s left.
    std::vector<NxU32> settled;
    for (NxU32 i = 0; i < b.count; ++i)
        if (b.lifetimes[3 * i] < 12.0f)
            settled.push_back(i);
    ASSERT_GT(settled.size(), 10000u);
    std::size_t fast = 0, far = 0;
    for (const NxU32 i : settled) {
        const float* v = &b.velocities[3 * i];
        const float* p = &b.positions[3 * i];
        // Squared speed is compared with 15 squared, counting particles faster than 15 m/s; the
        // next line does the same for distance from the origin against 30 m.
        fast += v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 15.0f * 15.0f;
        far += p[0] * p[0] + p[1] * p[1] + p[2] * p[2] > 30.0f * 30.0f;
    }
    // The neighbour radius is h = 3/7, about 0.43 m.
    const std::vector<int> counts = neighbourCounts(b, settled, 3.0f / 7.0f);
    double neighbours = 0;
    for (const int n : counts)
        neighbours += n;
    neighbours /= static_cast<double>(counts.size());
    // The figures are printed so they appear in the test log even when every expectation passes.
    std::printf("demo scene after 16 s: %u particles, %zu older than 3 s: %zu faster than 15 m/s, %zu beyond 30 m, "
                "%.1f neighbours on average\n",
        b.count, settled.size(), fast, far, neighbours);
    // Fewer than 1% of the particles may be fast and none may be beyond 30 m. The average must be
    // at least 30 neighbours, as in a connected liquid rather than a spray.
    EXPECT_LT(static_cast<double>(fast), 0.01 * static_cast<double>(settled.size()));
    EXPECT_EQ(far, 0u);
    EXPECT_GE(neighbours, 30.0);
}

} // namespace
