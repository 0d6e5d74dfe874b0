// The two SPH passes over a cell-sorted fluid. The density pass finds each particle's forward
// neighbour windows (contiguous runs of the sorted arrays after it, at most one per row) and keeps
// them for the force pass, so the neighbour search runs once per step and each pair is computed
// once. The passes run a slab (whole z layers) at a time and write only the particles of their
// own slab and of the next slab's first layer, so slabs that are not neighbours can run at once;
// run in a fixed order (the even slabs, then the odd ones) they give the same bits on any number
// of threads. Each pass is finished per particle once all slabs are done.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fluidsdk {

// Steps of the free surface's table (FluidParameters::freeSurfaceShare).
constexpr int kFreeSurfaceTableSteps = 64;

struct SphPassData {
    // Sorted particle state.
    const float *x, *y, *z, *vx, *vy, *vz;
    const std::int32_t* quantX;
    // Cell rows and slabs (see cell_sort.h).
    const std::uint32_t* rowStart;
    const std::uint64_t* rowKey;
    const std::uint32_t* slabRow;
    std::size_t rowCount, slabCount;
    unsigned bitsY;
    float kernelRadius;
    // Density pass: writes windows and forward pair counts, sums the poly6 kernel into density and
    // G = sum (h^2 - r^2)^2 (x_i - x_j) into surfaceX/Y/Z (which must be zero before).
    std::uint32_t* windows;
    std::uint8_t* windowCount; // how many of a particle's windows are in use (packed at the front)
    std::uint16_t* pairCount; // neighbours after the particle in sorted order
    float* density;
    float *surfaceX, *surfaceY, *surfaceZ;
    float* surfaceSum;
    // Density finish: the share of the kernel that lies in the fluid (shapes from wallFill, a free
    // surface from the sum's relative gradient beyond what the shapes explain, freeSurfaceShare);
    // density = sum / share, 1 / density and the pressure term (never tensile:
    // p = stiffness * max(rho - restDensity, 0)); starts the acceleration with the shapes' push;
    // turns surfaceX/Y/Z into the derivative of the particle's energy (per unit mass) by G and fills
    // surfaceSum with that by the density sum, through the free surface's share; clears the force
    // pass's other sums.
    const float *wallFill, *wallFillGradientX, *wallFillGradientY, *wallFillGradientZ;
    const float* freeSurfaceShare;
    float freeSurfaceTableScale;
    float* inverseDensity;
    float* pressureTerm; // pressureScale * p / (rho^2 share)
    float massPoly6, restDensity, stiffness;
    float pressureScale; // m * 45 / (pi h^6)
    // Force pass: sums the SPH acceleration (pressure, the free surface's share and viscosity) and
    // the colour field's gradient and Laplacian; its finish adds surface tension to the acceleration.
    float *ax, *ay, *az;
    float *colourX, *colourY, *colourZ, *colourLaplacian;
    float viscosityScale; // viscosity * m * 45 / (pi h^6)
    float normalScale; // m * -945 / (32 pi h^9)
    float surfaceTension, surfaceThreshold;
};

struct SphKernelSet {
    const char* name;
    void (*densitySlab)(const SphPassData& data, std::size_t slab);
    void (*finishDensity)(const SphPassData& data, std::size_t begin, std::size_t end);
    void (*forceSlab)(const SphPassData& data, std::size_t slab);
    void (*finishForces)(const SphPassData& data, std::size_t begin, std::size_t end);
};

} // namespace fluidsdk
