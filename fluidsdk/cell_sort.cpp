// Cell keys, least-significant-digit radix sort of the keys with the particle order, gather of the
// particle state into sorted order, and the row and slab tables.
#include "fluidsdk/cell_sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fluidsdk {

namespace {

// Coordinates are clamped so every relative coordinate fits its bit field.
constexpr float kCellLimit = 1 << 18;
constexpr float kQuantLimit = 1 << 22;

unsigned bitsFor(std::uint64_t maxValue)
{
    unsigned bits = 1;
    while (bits < 64 && (maxValue >> bits) != 0)
        ++bits;
    return bits;
}

// floor() by truncation and a correction: the same value, but a loop of it compiles to vector
// instructions on the baseline instruction set, which has no vector floor.
std::int32_t cellOf(float v, float inverse, float limit)
{
    const float c = std::clamp(v * inverse, -limit, limit);
    const std::int32_t truncated = static_cast<std::int32_t>(c);
    return truncated - (c < static_cast<float>(truncated));
}

// Each pass counts the digits of every part of the keys, gives each part its slots (digit by
// digit, the parts in order, so the sort stays stable) and moves the parts' keys at once.
void radixSort(ParticleStore& s, std::size_t n, unsigned totalBits, const WorkSplitter& splitter)
{
    std::uint64_t* keys = s.keys.data();
    std::uint64_t* keysOut = s.keysScratch.data();
    std::uint32_t* order = s.order.data();
    std::uint32_t* orderOut = s.orderScratch.data();
    // Without workers, one part: the per-part counts would only cost time.
    const std::size_t parts = splitter.parallel() ? radixParts(n) : 1;
    const std::size_t partSize = (n + parts - 1) / parts;
    AlignedArray<std::uint32_t>& counts = s.digitCounts; // a row of digits per part
    const auto digitOf = [&](std::size_t i, unsigned shift) { return (keys[i] >> shift) & (kRadixDigits - 1); };
    for (unsigned shift = 0; shift < totalBits; shift += kRadixDigitBits) {
        splitter.run(parts, 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t p = begin; p < end; ++p) {
                std::uint32_t* c = counts.data() + p * kRadixDigits;
                std::fill(c, c + kRadixDigits, 0u);
                for (std::size_t i = p * partSize; i < std::min(n, (p + 1) * partSize); ++i)
                    ++c[digitOf(i, shift)];
            }
        });
        std::uint32_t sum = 0;
        for (std::size_t d = 0; d < kRadixDigits; ++d)
            for (std::size_t p = 0; p < parts; ++p) {
                const std::uint32_t c = counts[p * kRadixDigits + d];
                counts[p * kRadixDigits + d] = sum;
                sum += c;
            }
        // One digit: already ordered. Part 0's row now holds where each digit's slots begin.
        const std::size_t first = digitOf(0, shift);
        if ((first + 1 < kRadixDigits ? counts[first + 1] : sum) - counts[first] == n)
            continue;
        splitter.run(parts, 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t p = begin; p < end; ++p) {
                std::uint32_t* c = counts.data() + p * kRadixDigits;
                for (std::size_t i = p * partSize; i < std::min(n, (p + 1) * partSize); ++i) {
                    const std::uint32_t slot = c[digitOf(i, shift)]++;
                    keysOut[slot] = keys[i];
                    orderOut[slot] = order[i];
                }
            }
        });
        std::swap(keys, keysOut);
        std::swap(order, orderOut);
    }
    // Results must end up in keys/order.
    if (keys != s.keys.data()) {
        std::memcpy(s.keys.data(), keys, n * sizeof *keys);
        std::memcpy(s.order.data(), order, n * sizeof *order);
    }
}

// to[first + k] = from[order[first + k]] for k < count.
template <typename T>
void gather(const AlignedArray<T>& from, AlignedArray<T>& to, const std::uint32_t* order, std::size_t first, std::size_t count)
{
    const T* src = from.data();
    T* dst = to.data();
    for (std::size_t i = first; i < first + count; ++i)
        dst[i] = src[order[i]];
}

} // namespace

CellLayout sortByCell(ParticleStore& store, float cellSize, const WorkSplitter& splitter)
{
    CellLayout layout;
    const std::size_t n = store.count;
    if (n == 0)
        return layout;
    const ParticleState& s = store.state;
    const float inverseCell = 1.0f / cellSize;
    const float inverseQuant = kQuantPerCell / cellSize;

    // Cells grow with the coordinate, so the occupied range comes from the coordinates' range.
    float lowX = s.x[0], highX = lowX, lowY = s.y[0], highY = lowY, lowZ = s.z[0], highZ = lowZ;
    for (std::size_t i = 1; i < n; ++i) {
        lowX = std::min(lowX, s.x[i]);
        highX = std::max(highX, s.x[i]);
        lowY = std::min(lowY, s.y[i]);
        highY = std::max(highY, s.y[i]);
        lowZ = std::min(lowZ, s.z[i]);
        highZ = std::max(highZ, s.z[i]);
    }
    const std::int64_t minZ = cellOf(lowZ, inverseCell, kCellLimit), maxZ = cellOf(highZ, inverseCell, kCellLimit);
    const std::int64_t minY = cellOf(lowY, inverseCell, kCellLimit), maxY = cellOf(highY, inverseCell, kCellLimit);
    const std::int64_t minX = cellOf(lowX, inverseQuant, kQuantLimit), maxX = cellOf(highX, inverseQuant, kQuantLimit);
    // Row coordinates start at 1 and leave one spare value above, so a neighbour row one cell
    // beyond the occupied range still has a key of its own.
    const std::int64_t baseCellZ = minZ - 1, baseCellY = minY - 1;
    const unsigned bitsZ = bitsFor(static_cast<std::uint64_t>(maxZ - minZ + 2));
    layout.bitsY = bitsFor(static_cast<std::uint64_t>(maxY - minY + 2));
    const unsigned bitsX = bitsFor(static_cast<std::uint64_t>(maxX - minX));
    const unsigned shiftRow = bitsX;

    const std::size_t chunks = (n + kSortChunk - 1) / kSortChunk;
    std::uint64_t* keys = store.keys.data();
    splitter.run(chunks, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin * kSortChunk; i < std::min(n, end * kSortChunk); ++i) {
            const std::uint64_t rz = static_cast<std::uint64_t>(cellOf(s.z[i], inverseCell, kCellLimit) - baseCellZ);
            const std::uint64_t ry = static_cast<std::uint64_t>(cellOf(s.y[i], inverseCell, kCellLimit) - baseCellY);
            const std::uint64_t qx = static_cast<std::uint64_t>(cellOf(s.x[i], inverseQuant, kQuantLimit) - minX);
            keys[i] = (rowKeyOf(rz, ry, layout.bitsY) << shiftRow) | qx;
            store.order[i] = static_cast<std::uint32_t>(i);
        }
    });
    radixSort(store, n, bitsZ + layout.bitsY + bitsX, splitter);

    const std::uint32_t* order = store.order.data();
    splitter.run(chunks, 1, [&](std::size_t begin, std::size_t end) {
        const std::size_t first = begin * kSortChunk, count = std::min(n, end * kSortChunk) - first;
        gather(s.x, store.reordered.x, order, first, count);
        gather(s.y, store.reordered.y, order, first, count);
        gather(s.z, store.reordered.z, order, first, count);
        gather(s.vx, store.reordered.vx, order, first, count);
        gather(s.vy, store.reordered.vy, order, first, count);
        gather(s.vz, store.reordered.vz, order, first, count);
        gather(s.life, store.reordered.life, order, first, count);
        gather(s.id, store.reordered.id, order, first, count);
    });
    std::swap(store.state, store.reordered);

    // Rows, and slabs of whole z layers of at least kSlabParticles particles.
    const std::uint64_t quantMask = (std::uint64_t {1} << bitsX) - 1;
    std::size_t rows = 0, slabs = 0, slabStart = 0;
    std::uint64_t previous = ~std::uint64_t {0};
    for (std::size_t i = 0; i < n; ++i) {
        store.quantX[i] = static_cast<std::int32_t>(keys[i] & quantMask);
        const std::uint64_t row = keys[i] >> shiftRow;
        if (row == previous)
            continue;
        const bool newLayer = (row >> layout.bitsY) != (previous >> layout.bitsY);
        if (rows == 0 || (newLayer && i - slabStart >= kSlabParticles)) {
            store.slabRow[slabs++] = static_cast<std::uint32_t>(rows);
            slabStart = i;
        }
        store.rowStart[rows] = static_cast<std::uint32_t>(i);
        store.rowKey[rows] = row;
        ++rows;
        previous = row;
    }
    store.rowStart[rows] = static_cast<std::uint32_t>(n);
    store.slabRow[slabs] = static_cast<std::uint32_t>(rows);
    layout.rowCount = rows;
    layout.slabCount = slabs;
    return layout;
}

} // namespace fluidsdk
