// How much of a particle's kernel lies beyond a flat surface, for the particles near a shape or a
// free surface, whose neighbour sums miss that part. The fluid's rest lattice is taken as continued
// past the surface in layers at d + s/2, d + 3s/2, ... (each layer's poly6 weights integrated over
// its plane), as a share of the full lattice's poly6 sum: a particle at rest spacing s/2 from the
// surface has the lattice's own layers beyond it.
#pragma once

#include "fluidsdk/fluid_parameters.h"

namespace fluidsdk {

struct HalfSpaceShare {
    float share; // 0 beyond the kernel radius, about 1/2 at the surface
    float slope; // d share / d distance, never positive
};

// Fills FluidParameters::wallFill and wallLogSlope, the share beyond a shape's surface, out to
// the kernel radius.
void fillWallTable(FluidParameters& params);

struct WallShare {
    float fill; // 1 - share beyond the surface
    float logSlope; // -d log(fill) / d distance, never negative
};

// The shape's share at distance d >= 0 from the particle (linear in the table; the share itself
// is a sum of a few polynomials, too slow to evaluate for every particle beside a shape).
inline WallShare wallShare(const FluidParameters& p, float distance)
{
    const float t = distance * p.wallTableScale;
    if (!(t < static_cast<float>(kWallTableSteps)))
        return {1.0f, 0.0f};
    const int k = t > 0 ? static_cast<int>(t) : 0;
    const float f = t > 0 ? t - static_cast<float>(k) : 0.0f;
    return {p.wallFill[k] + f * (p.wallFill[k + 1] - p.wallFill[k]), p.wallLogSlope[k] + f * (p.wallLogSlope[k + 1] - p.wallLogSlope[k])};
}

// The table of FluidParameters::freeSurfaceShare: for a free surface at distance d, the share
// beyond it against its relative gradient |slope| / (1 - share), which falls from its largest value
// at d = 0 to 0 at the kernel radius; small relative gradients read no surface.
void fillFreeSurfaceTable(FluidParameters& params);

// The share beyond a free surface whose relative gradient is `ratio` (linear in the table), and
// its derivative by the ratio.
HalfSpaceShare freeSurfaceShare(const FluidParameters& params, float ratio);

} // namespace fluidsdk
