// Per-fluid particle storage, structure of arrays, made once at maxParticles. The state arrays
// come in two sets so that reordering by cell is a gather from one set into the other.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fluidsdk/aligned_array.h"

namespace fluidsdk {

// Rows after a particle's own row (in sorted order) that may hold its neighbours: the next row
// of its z layer and three rows of the next layer.
inline constexpr int kForwardRows = 4;
// Neighbour windows of a particle: the rest of its own row and one in each forward row.
inline constexpr int kWindowsPerParticle = 1 + kForwardRows;

struct ParticleState {
    explicit ParticleState(std::size_t capacity);
    AlignedArray<float> x, y, z, vx, vy, vz;
    AlignedArray<double> life; // remaining seconds; +infinity lives forever
    AlignedArray<std::uint32_t> id;
    std::size_t bytes() const;
};

class ParticleStore {
public:
    explicit ParticleStore(std::size_t capacity);
    std::size_t capacity() const { return capacity_; }
    std::size_t bytes() const;

    std::size_t count = 0;
    ParticleState state;
    ParticleState reordered; // gather target while sorting, then swapped with state

    // Results of one step's passes, indexed like state.
    AlignedArray<float> density, pressureTerm, inverseDensity;
    AlignedArray<float> ax, ay, az;
    AlignedArray<float> colourX, colourY, colourZ, colourLaplacian;
    // The free surface's terms (sph_passes.h): the density pass's gradient sum, then the energy's
    // derivatives by that sum and by the density sum, for the force pass.
    AlignedArray<float> surfaceX, surfaceY, surfaceZ, surfaceSum;
    // The kernel's share outside the shapes and the gradient of its logarithm (wall_boundary.h).
    AlignedArray<float> wallFill, wallFillGradientX, wallFillGradientY, wallFillGradientZ;
    AlignedArray<std::uint16_t> pairCount;
    AlignedArray<std::uint32_t> collisionFlags;
    AlignedArray<float> normalX, normalY, normalZ;

    // Cell sort: keys and the order that sorts them, rows of cells, quantised x per particle and
    // the neighbour windows found by the density pass and reused by the force pass.
    AlignedArray<std::uint64_t> keys, keysScratch;
    AlignedArray<std::uint32_t> order, orderScratch;
    AlignedArray<std::int32_t> quantX;
    AlignedArray<std::uint32_t> rowStart;
    AlignedArray<std::uint64_t> rowKey;
    AlignedArray<std::uint32_t> slabRow;
    AlignedArray<std::uint32_t> windows; // kWindowsPerParticle (begin, end) pairs per particle
    AlignedArray<std::uint8_t> windowCount; // how many of them are in use
    AlignedArray<std::uint32_t> digitCounts; // the radix sort's digit counts, a row per part

    // Particle ids not in use, popped from the top.
    AlignedArray<std::uint32_t> freeIds;
    std::size_t freeIdCount = 0;

    // Removes particles whose life is used up after aging by dt; order of the rest is kept.
    // Returns how many were removed.
    std::size_t ageAndRemove(double dt);
    // Appends a particle when there is room; false when full.
    bool append(float px, float py, float pz, float pvx, float pvy, float pvz, double lifetime);

private:
    std::size_t capacity_;
};

} // namespace fluidsdk
