// The kernel's share beyond a flat surface and the free surface's table.
#include "fluidsdk/kernel_share.h"

#include <algorithm>

namespace fluidsdk {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Share {
    double share, slope;
};

Share layerSum(double distance, double s, double h, double latticeSum)
{
    const double h2 = h * h;
    Share t {0, 0};
    for (double z = std::max(distance, 0.0) + 0.5 * s; z < h; z += s) {
        const double q = h2 - z * z;
        t.share += q * q * q * q;
        t.slope -= 8 * z * q * q * q;
    }
    // poly6's (h^2 - r^2)^3 over a plane at height z, 1 / s^2 particles per unit area: pi/4 (h^2 - z^2)^4.
    const double scale = kPi / (4 * s * s * latticeSum);
    return {t.share * scale, t.slope * scale};
}

double relativeGradient(double distance, double s, double h, double latticeSum)
{
    const Share t = layerSum(distance, s, h, latticeSum);
    return -t.slope / (1 - t.share);
}

} // namespace

void fillFreeSurfaceTable(FluidParameters& p)
{
    const double s = p.spacing, h = p.kernelRadius, latticeSum = p.latticeKernelSum;
    // Below this relative gradient no surface is read: a resting column's own density gradient
    // (g / stiffness, 0.25 / m for the demo's water) and the disorder of a moving fluid give a few
    // tenths per metre with no surface near, and a share read there would add pressure that no
    // force balances.
    const double atSurface = relativeGradient(0, s, h, latticeSum), unread = atSurface / 20;
    const double largest = atSurface + unread;
    p.freeSurfaceTableScale = static_cast<float>(kFreeSurfaceTableSteps / largest);
    for (int k = 0; k <= kFreeSurfaceTableSteps; ++k) {
        const double ratio = largest * k / kFreeSurfaceTableSteps - unread;
        if (ratio <= 0) {
            p.freeSurfaceShare[k] = 0;
            continue;
        }
        // The distance whose relative gradient this is, by bisection (it falls with distance).
        double near = 0, far = h;
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (near + far);
            (relativeGradient(mid, s, h, latticeSum) > ratio ? near : far) = mid;
        }
        p.freeSurfaceShare[k] = static_cast<float>(layerSum(0.5 * (near + far), s, h, latticeSum).share);
    }
}

void fillWallTable(FluidParameters& p)
{
    p.wallTableScale = static_cast<float>(kWallTableSteps / static_cast<double>(p.kernelRadius));
    for (int k = 0; k <= kWallTableSteps; ++k) {
        const double distance = static_cast<double>(p.kernelRadius) * k / kWallTableSteps;
        const Share t = layerSum(distance, p.spacing, p.kernelRadius, p.latticeKernelSum);
        p.wallFill[k] = static_cast<float>(1 - t.share);
        p.wallLogSlope[k] = static_cast<float>(-t.slope / (1 - t.share));
    }
}

HalfSpaceShare freeSurfaceShare(const FluidParameters& p, float ratio)
{
    const float t = ratio * p.freeSurfaceTableScale;
    if (!(t < static_cast<float>(kFreeSurfaceTableSteps)))
        return {p.freeSurfaceShare[kFreeSurfaceTableSteps], 0.0f};
    const int k = static_cast<int>(t);
    const float step = p.freeSurfaceShare[k + 1] - p.freeSurfaceShare[k];
    return {p.freeSurfaceShare[k] + (t - static_cast<float>(k)) * step, step * p.freeSurfaceTableScale};
}

} // namespace fluidsdk
