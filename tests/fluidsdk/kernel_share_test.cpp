// The wall table against the share it stands for, summed here in double precision: the rest
// lattice continued beyond a flat surface in layers at d + s/2, d + 3s/2, ..., each layer's poly6
// weights integrated over its plane, as a share of the whole lattice's sum.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "fluid_test_support.h"
#include "fluidsdk/fluid_parameters.h"
#include "fluidsdk/kernel_share.h"

using namespace fluidsdk;

namespace {

struct Expected {
    double fill, logSlope;
};

Expected layeredShare(double distance, const FluidParameters& p)
{
    const double s = p.spacing, h = p.kernelRadius, pi = 3.14159265358979323846;
    const double scale = pi / (4 * s * s * p.latticeKernelSum);
    double share = 0, slope = 0;
    for (double z = std::max(distance, 0.0) + 0.5 * s; z < h; z += s) {
        share += scale * std::pow(h * h - z * z, 4);
        slope -= scale * 8 * z * std::pow(h * h - z * z, 3);
    }
    return {1 - share, -slope / (1 - share)};
}

TEST(KernelShare, TheWallTableFollowsTheLayeredShareAtEveryDistance)
{
    const FluidParameters p = deriveFluidParameters(fluidtest::demoLikeFluid(100));
    const double h = p.kernelRadius;
    // Inside the shape (clamped to the surface), across the kernel in steps that fall between the
    // table's, and beyond the kernel radius.
    const double slopeTolerance = 2e-4 * layeredShare(0, p).logSlope;
    int faults = 0;
    for (double d = -0.02; d < h + 0.05 && faults < 5; d += h / 997) {
        const Expected e = layeredShare(d, p);
        const WallShare t = wallShare(p, static_cast<float>(d));
        if (std::fabs(t.fill - e.fill) <= 2e-5 && std::fabs(t.logSlope - e.logSlope) <= slopeTolerance)
            continue;
        ++faults;
        ADD_FAILURE() << "at " << d << " m: fill " << t.fill << " (layers " << e.fill << "), log slope " << t.logSlope << " (layers "
                      << e.logSlope << ")";
    }
    // The particle's own layer at the surface misses about half its kernel.
    EXPECT_NEAR(wallShare(p, 0).fill, 0.5, 0.1);
    EXPECT_EQ(wallShare(p, static_cast<float>(h)).fill, 1.0f);
    EXPECT_EQ(wallShare(p, static_cast<float>(h)).logSlope, 0.0f);
}

} // namespace
