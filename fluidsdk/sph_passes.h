// The two SPH passes over a cell-sorted fluid, one chunk of rows at a time. The density pass finds
// each particle's neighbour windows (contiguous runs of the sorted arrays, at most one per
// neighbouring row) and keeps them for the force pass, so the neighbour search runs once per
// step. Both passes only write the particles of their own chunk: chunks can run in any order and
// on any thread without changing a bit of the result.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fluidsdk {

struct SphPassData {
    // Sorted particle state.
    const float *x, *y, *z, *vx, *vy, *vz;
    const std::int32_t* quantX;
    // Cell rows and chunks (see cell_sort.h).
    const std::uint32_t* rowStart;
    const std::uint64_t* rowKey;
    const std::uint32_t* chunkRow;
    std::size_t rowCount;
    unsigned bitsY;
    std::int64_t baseCellZ, baseCellY, baseQuantX;
    float kernelRadius, inverseCell, inverseQuant;
    // Density pass: writes windows, density, pressure / density^2, 1 / density, neighbour counts.
    std::uint32_t* windows;
    std::uint8_t* windowCount;   // how many of a particle's windows are in use (packed at the front)
    float* density;
    float* pressureOverDensitySquared;
    float* inverseDensity;
    std::uint16_t* neighbours;
    float massPoly6, restDensity, stiffness;
    // Force pass: writes the SPH acceleration.
    float* ax;
    float* ay;
    float* az;
    float pressureScale;     // m * 45 / (pi h^6)
    float viscosityScale;    // viscosity * m * 45 / (pi h^6)
    float normalScale;       // m * -945 / (32 pi h^9)
    float surfaceTension, surfaceThreshold;
};

struct SphKernelSet {
    const char* name;
    void (*densityChunk)(const SphPassData& data, std::size_t chunk);
    void (*forceChunk)(const SphPassData& data, std::size_t chunk);
};

// The widest set this processor runs.
const SphKernelSet& sphKernels();

}  // namespace fluidsdk
