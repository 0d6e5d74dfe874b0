// Orders a fluid's particles by cell every step. Cells have the kernel radius as edge; keys are
// (z cell, y cell, finely quantised x), so a row of cells along x is one contiguous run sorted by
// x, and the rows of one z layer follow each other by y. Keys are made relative to the occupied
// range only: the domain is open and no grid is ever allocated over it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fluidsdk/parallel.h"
#include "fluidsdk/particle_store.h"

namespace fluidsdk {

// Quantisation steps of x per cell edge.
inline constexpr int kQuantPerCell = 16;

struct CellLayout {
    unsigned bitsY = 0; // bits of the relative y cell in a row key
    std::size_t rowCount = 0;
    std::size_t slabCount = 0; // rows are split into slabs of whole z layers
};

// A slab takes z layers until it holds at least this many particles.
inline constexpr std::size_t kSlabParticles = 512;

// Particles per work item of the sort's per-particle loops.
inline constexpr std::size_t kSortChunk = 4096;
// Twelve-bit radix digits: the demo's keys (23 or 24 bits) sort in two passes, with counts that
// fit the L1 cache.
inline constexpr unsigned kRadixDigitBits = 12;
inline constexpr std::size_t kRadixDigits = std::size_t {1} << kRadixDigitBits;
// With workers, the radix sort splits n keys into this many parts, each with its own row of
// digit counts in ParticleStore::digitCounts.
inline std::size_t radixParts(std::size_t n) { return std::clamp<std::size_t>(n / kSortChunk, 1, 4); }

// Sorts store.state by key (gathering into store.reordered and swapping), fills quantX, rowStart,
// rowKey and slabRow. Positions must be finite. The keys, the radix passes and the gathers are
// spread over splitter's workers; the order does not depend on how many there are.
CellLayout sortByCell(ParticleStore& store, float cellSize, const WorkSplitter& splitter);

// Row key of relative cell coordinates.
inline std::uint64_t rowKeyOf(std::uint64_t relZ, std::uint64_t relY, unsigned bitsY) { return (relZ << bitsY) | relY; }

} // namespace fluidsdk
