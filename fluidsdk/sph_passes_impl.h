// Body of the SPH passes, compiled once per instruction set (baseline, AVX2, AVX-512) by the
// sph_passes_*.cpp files with their own target flags. Everything here has internal linkage and
// uses no library templates, so no code built for a wider set can leak into the baseline path.
// Inner loops run over contiguous neighbour windows with whole-register loads (no gathers); the
// tail of a window is masked. Each pair is computed once, by the particle that comes first in
// sorted order: its share is summed in registers, the other particle's share is added to that
// particle's sums in memory (a contiguous read-modify-write of the window, never a scatter).
// Sums are formed lane by lane in a fixed order.
#pragma once

#include <immintrin.h>

#include "fluidsdk/cell_sort.h"
#include "fluidsdk/particle_store.h"
#include "fluidsdk/sph_passes.h"

namespace fluidsdk {
namespace {

#if defined(__AVX512F__)
constexpr int W = 16;
typedef float VF __attribute__((vector_size(64)));
typedef int VI __attribute__((vector_size(64)));
inline VF vrsqrtEstimate(VF v) { return (VF)_mm512_rsqrt14_ps((__m512)v); }
inline VF squareRoot(VF v) { return (VF)_mm512_sqrt_ps((__m512)v); }
inline VF lookUp(const float* table, VI index) { return (VF)_mm512_i32gather_ps((__m512i)index, table, 4); }
// Bit k set where a[k] < b[k].
inline unsigned lessThan(VI a, VI b) { return _mm512_cmplt_epi32_mask((__m512i)a, (__m512i)b); }
constexpr VI kIota = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// A set of lanes: a bit mask where the set has mask registers, else a vector of all-ones lanes.
typedef unsigned LaneMask;
inline LaneMask lanesBelow(VI index, VI end) { return lessThan(index, end); }
inline LaneMask insideKernel(VF r2, VF h2, VI index, VI end)
{
    return _mm512_cmp_ps_mask((__m512)r2, (__m512)h2, _CMP_LT_OQ) & lessThan(index, end);
}
inline LaneMask above(VF v, VF bound) { return _mm512_cmp_ps_mask((__m512)v, (__m512)bound, _CMP_GT_OQ); }
inline VF keepLanes(VF v, LaneMask m) { return (VF)_mm512_maskz_mov_ps(static_cast<__mmask16>(m), (__m512)v); }
inline unsigned laneBits(LaneMask m) { return m; }
inline VF loadLanes(const float* p, LaneMask m) { return (VF)_mm512_maskz_loadu_ps(static_cast<__mmask16>(m), p); }
inline void storeLanes(float* p, VF v, LaneMask m) { _mm512_mask_storeu_ps(p, static_cast<__mmask16>(m), (__m512)v); }
#elif defined(__AVX__)
constexpr int W = 8;
typedef float VF __attribute__((vector_size(32)));
typedef int VI __attribute__((vector_size(32)));
inline VF vrsqrtEstimate(VF v) { return (VF)_mm256_rsqrt_ps((__m256)v); }
inline VF squareRoot(VF v) { return (VF)_mm256_sqrt_ps((__m256)v); }
inline VF lookUp(const float* table, VI index) { return (VF)_mm256_i32gather_ps(table, (__m256i)index, 4); }
inline unsigned lessThan(VI a, VI b) { return static_cast<unsigned>(_mm256_movemask_ps((__m256)(a < b))); }
constexpr VI kIota = {0, 1, 2, 3, 4, 5, 6, 7};
typedef VI LaneMask;
inline VF loadLanes(const float* p, LaneMask m) { return (VF)_mm256_maskload_ps(p, (__m256i)m); }
inline void storeLanes(float* p, VF v, LaneMask m) { _mm256_maskstore_ps(p, (__m256i)m, (__m256)v); }
#else
constexpr int W = 4;
typedef float VF __attribute__((vector_size(16)));
typedef int VI __attribute__((vector_size(16)));
inline VF vrsqrtEstimate(VF v) { return (VF)_mm_rsqrt_ps((__m128)v); }
inline VF squareRoot(VF v) { return (VF)_mm_sqrt_ps((__m128)v); }
inline VF lookUp(const float* table, VI index)
{
    VF v;
    for (int k = 0; k < W; ++k)
        v[k] = table[index[k]];
    return v;
}
inline unsigned lessThan(VI a, VI b) { return static_cast<unsigned>(_mm_movemask_ps((__m128)(a < b))); }
constexpr VI kIota = {0, 1, 2, 3};
typedef VI LaneMask;
inline VF loadLanes(const float* p, LaneMask m)
{
    VF v {};
    for (int k = 0; k < W; ++k)
        if (m[k])
            v[k] = p[k];
    return v;
}
inline void storeLanes(float* p, VF v, LaneMask m)
{
    for (int k = 0; k < W; ++k)
        if (m[k])
            p[k] = v[k];
}
#endif

#if !defined(__AVX512F__)
inline LaneMask lanesBelow(VI index, VI end) { return index < end; }
inline LaneMask insideKernel(VF r2, VF h2, VI index, VI end) { return (r2 < h2) & (index < end); }
inline LaneMask above(VF v, VF bound) { return v > bound; }
inline VF keepLanes(VF v, LaneMask m) { return (VF)((VI)v & m); }
// The lanes of m are all ones (negative) or zero.
inline unsigned laneBits(LaneMask m) { return lessThan(m, VI {}); }
#endif

inline VF load(const float* p)
{
    VF v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline VI loadInt(const std::int32_t* p)
{
    VI v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline VF splat(float s) { return VF {} + s; }

inline void store(float* p, VF v) { __builtin_memcpy(p, &v, sizeof v); }

// Adds v to the register at p, either whole (lanes outside a window add zero) or only in the
// lanes m. Whole registers are cheaper (a masked store cannot be forwarded to a later load),
// and allowed wherever no other thread can be writing: before the slab after next begins.
inline void addToRegister(float* p, VF v) { store(p, load(p) + v); }
inline void addToLanes(float* p, VF v, LaneMask m) { storeLanes(p, loadLanes(p, m) + v, m); }

// First particle that a slab running at the same time as this one may write.
inline std::uint32_t wholeRegisterLimit(const SphPassData& d, std::size_t slab)
{
    return slab + 2 < d.slabCount ? d.rowStart[d.slabRow[slab + 2]] : UINT32_MAX;
}

// Chooses the whole-register or the lane-masked form of a loop at compile time; the choice is
// made once per row or particle, outside the inner loops.
template <bool kWhole> struct WholeRegisters {
    static constexpr bool value = kWhole;
};

template <typename Whole> inline void addTo(float* p, VF v, VI index, VI end)
{
    if constexpr (Whole::value)
        addToRegister(p, v);
    else
        addToLanes(p, v, lanesBelow(index, end));
}

// 1 / sqrt(v) for normal positive v. AVX-512's estimate has 14 bits and is used as it is; the
// 12-bit estimate of the narrower sets gets one Newton step (about 22 bits). A correctly rounded
// square root and divide would take most of the force pass; an error of 1e-4 in a pair's force
// is far below anything the fluid shows. The portable build (baseline set) takes the correctly
// rounded square root and divide instead, since the estimates differ between processors.
inline VF inverseSqrt(VF v)
{
#if defined(FLUIDSDK_EXACT_SQRT)
    return splat(1.0f) / squareRoot(v);
#elif defined(__AVX512F__)
    return vrsqrtEstimate(v);
#else
    const VF y = vrsqrtEstimate(v);
    return y * (splat(1.5f) - splat(0.5f) * v * y * y);
#endif
}

// Sum of the lanes by halving: lane k adds lane k + half, then again on the lower half. A fixed
// tree, so the result does not depend on anything but the lanes.
template <typename V> inline V foldHalves(V v)
{
#if defined(__AVX512F__)
    v += __builtin_shuffle(v, VI {8, 9, 10, 11, 12, 13, 14, 15, 8, 9, 10, 11, 12, 13, 14, 15});
    v += __builtin_shuffle(v, VI {4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7});
    v += __builtin_shuffle(v, VI {2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3});
    v += __builtin_shuffle(v, VI {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
#elif defined(__AVX__)
    v += __builtin_shuffle(v, VI {4, 5, 6, 7, 4, 5, 6, 7});
    v += __builtin_shuffle(v, VI {2, 3, 2, 3, 2, 3, 2, 3});
    v += __builtin_shuffle(v, VI {1, 1, 1, 1, 1, 1, 1, 1});
#else
    v += __builtin_shuffle(v, VI {2, 3, 2, 3});
    v += __builtin_shuffle(v, VI {1, 1, 1, 1});
#endif
    return v;
}

inline float sumLanes(VF v) { return foldHalves(v)[0]; }

std::size_t firstRowAtLeast(const SphPassData& d, std::uint64_t key)
{
    std::size_t lo = 0, hi = d.rowCount;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (d.rowKey[mid] < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// First index in [p, end) of a sorted run of quantised x whose value is at least bound. Counts a
// register of smaller values at a time instead of stepping one by one: the runs are short and a
// loop with a data-dependent trip count would mispredict on nearly every call.
inline std::uint32_t firstAtLeast(const std::int32_t* quantX, std::uint32_t p, std::uint32_t end, std::int32_t bound)
{
    const VI boundv = VI {} + bound, endv = VI {} + static_cast<int>(end);
    for (;;) {
        const unsigned below = lessThan(loadInt(quantX + p), boundv) & lessThan(kIota + static_cast<int>(p), endv);
        const unsigned count = static_cast<unsigned>(__builtin_ctz(~below));
        p += count;
        if (count < W)
            return p;
    }
}

struct NeighbourRow {
    std::uint32_t begin, end;
};

// Walks the home rows of one slab; for each row lists the rows after it in key order that can
// hold neighbours: the next row of its own layer and the three rows of the next layer. The
// rows before it are visited by their own particles, which reach this row as one of theirs.
template <typename RowVisitor> inline void forEachRow(const SphPassData& d, std::size_t slab, RowVisitor&& visit)
{
    const std::size_t rowBegin = d.slabRow[slab], rowEnd = d.slabRow[slab + 1];
    const std::uint64_t maskY = (std::uint64_t {1} << d.bitsY) - 1;
    // The rows of the next layer move forward with the home row.
    std::size_t nextLayer;
    {
        const std::uint64_t key = d.rowKey[rowBegin];
        nextLayer = firstRowAtLeast(d, rowKeyOf((key >> d.bitsY) + 1, (key & maskY) - 1, d.bitsY));
    }
    NeighbourRow rows[kForwardRows];
    for (std::size_t r = rowBegin; r < rowEnd; ++r) {
        const std::uint64_t key = d.rowKey[r];
        const std::uint64_t rz = key >> d.bitsY, ry = key & maskY;
        int count = 0;
        if (r + 1 < d.rowCount && d.rowKey[r + 1] == rowKeyOf(rz, ry + 1, d.bitsY))
            rows[count++] = {d.rowStart[r + 1], d.rowStart[r + 2]};
        const std::uint64_t first = rowKeyOf(rz + 1, ry - 1, d.bitsY), last = rowKeyOf(rz + 1, ry + 1, d.bitsY);
        while (nextLayer < d.rowCount && d.rowKey[nextLayer] < first)
            ++nextLayer;
        for (std::size_t k = nextLayer; k < d.rowCount && d.rowKey[k] <= last; ++k)
            rows[count++] = {d.rowStart[k], d.rowStart[k + 1]};
        visit(r, rows, count);
    }
}

// Density pass: each particle's forward windows, then the poly6 sums and their gradients over
// them. The particle's own sums are added to density[i] and surfaceX/Y/Z[i] (which may already
// hold shares of particles before it), the other particle's shares to those of j.
void densitySlab(const SphPassData& d, std::size_t slab)
{
    // Local copies: the masked stores may alias anything, d included, as far as the compiler knows.
    const float *const x = d.x, *const y = d.y, *const z = d.z;
    const std::int32_t* const quantX = d.quantX;
    float* const density = d.density;
    float *const gradientX = d.surfaceX, *const gradientY = d.surfaceY, *const gradientZ = d.surfaceZ;
    const std::uint32_t wholeLimit = wholeRegisterLimit(d, slab);
    const VF h2v = splat(d.kernelRadius * d.kernelRadius);
    forEachRow(d, slab, [&](std::size_t r, const NeighbourRow* rows, int rowCount) {
        const std::uint32_t rowEnd = d.rowStart[r + 1];
        std::uint32_t lo[kForwardRows], hi[kForwardRows];
        for (int k = 0; k < rowCount; ++k)
            lo[k] = hi[k] = rows[k].begin;
        // Windows end at the latest with the last forward row (or the home row).
        const std::uint32_t lastEnd = rowCount > 0 ? rows[rowCount - 1].end : rowEnd;
        const auto rowBody = [&]<typename Whole>(Whole) {
            std::uint32_t homeEnd = d.rowStart[r];
            for (std::uint32_t i = d.rowStart[r]; i < rowEnd; ++i) {
                const std::int32_t qi = quantX[i];
                const VF xv = splat(x[i]), yv = splat(y[i]), zv = splat(z[i]);
                std::uint32_t* window = d.windows + std::size_t {i} * 2 * kWindowsPerParticle;
                VF sum = VF {}, gx = VF {}, gy = VF {}, gz = VF {};
                int pairs = 0;
                unsigned kept = 0;
                // Sums the window [a, b) and keeps the part of it from its first to its last
                // particle inside the kernel for the force pass (nothing when there is none).
                const auto visitWindow = [&](std::uint32_t a, std::uint32_t b) {
                    std::uint32_t first = b, last = a;
                    const VI endv = VI {} + static_cast<int>(b);
                    for (std::uint32_t j = a; j < b; j += W) {
                        const VI index = kIota + static_cast<int>(j);
                        const VF dx = xv - load(x + j), dy = yv - load(y + j), dz = zv - load(z + j);
                        const VF r2 = dx * dx + dy * dy + dz * dz;
                        const LaneMask inside = insideKernel(r2, h2v, index, endv);
                        const VF t = keepLanes(h2v - r2, inside);
                        const VF t2 = t * t, t3 = t2 * t;
                        const VF ex = t2 * dx, ey = t2 * dy, ez = t2 * dz;
                        sum += t3;
                        gx += ex;
                        gy += ey;
                        gz += ez;
                        addTo<Whole>(density + j, t3, index, endv);
                        addTo<Whole>(gradientX + j, -ex, index, endv);
                        addTo<Whole>(gradientY + j, -ey, index, endv);
                        addTo<Whole>(gradientZ + j, -ez, index, endv);
                        const unsigned bits = laneBits(inside);
                        pairs += __builtin_popcount(bits);
                        // A register with no lane inside moves first past itself, which is still
                        // no later than the first lane inside.
                        const std::uint32_t lowest = j + static_cast<std::uint32_t>(__builtin_ctz(bits | (1u << W)));
                        first = lowest < first ? lowest : first;
                        last = bits ? j + 32 - static_cast<std::uint32_t>(__builtin_clz(bits)) : last;
                    }
                    if (last <= first)
                        return;
                    window[2 * kept] = first;
                    window[2 * kept + 1] = last;
                    ++kept;
                };
                // The rest of the home row within one cell of x_i, then in each forward row the
                // particles within one cell of x_i (its bounds move forward with i).
                std::uint32_t ranges[2 * kWindowsPerParticle];
                homeEnd = firstAtLeast(quantX, homeEnd, rowEnd, qi + kQuantPerCell + 1);
                ranges[0] = i + 1;
                ranges[1] = homeEnd;
                for (int k = 0; k < rowCount; ++k) {
                    lo[k] = firstAtLeast(quantX, lo[k], rows[k].end, qi - kQuantPerCell);
                    hi[k] = firstAtLeast(quantX, hi[k], rows[k].end, qi + kQuantPerCell + 1);
                    ranges[2 * k + 2] = lo[k];
                    ranges[2 * k + 3] = hi[k];
                }
                for (int k = 0; k <= rowCount; ++k)
                    visitWindow(ranges[2 * k], ranges[2 * k + 1]);
                d.windowCount[i] = static_cast<std::uint8_t>(kept);
                density[i] += sumLanes(sum);
                gradientX[i] += sumLanes(gx);
                gradientY[i] += sumLanes(gy);
                gradientZ[i] += sumLanes(gz);
                d.pairCount[i] = static_cast<std::uint16_t>(pairs > 65535 ? 65535 : pairs);
            }
        };
        if (lastEnd + W <= wholeLimit)
            rowBody(WholeRegisters<true> {});
        else
            rowBody(WholeRegisters<false> {});
    });
}

// The share of the kernel beyond a free surface (kernel_share.h's table, linear between entries)
// and its derivative by the relative gradient, lane by lane.
struct TableValue {
    VF value, slope;
};
inline TableValue freeSurfaceShare(const SphPassData& d, VF relativeGradient)
{
    const VF t = relativeGradient * splat(d.freeSurfaceTableScale);
    const VI inTable = t < splat(static_cast<float>(kFreeSurfaceTableSteps));
    const VF tInTable = inTable ? t : VF {};
    const VI k = __builtin_convertvector(tInTable, VI);
    const VF low = lookUp(d.freeSurfaceShare, k), step = lookUp(d.freeSurfaceShare, k + 1) - low;
    return {inTable ? low + (tInTable - __builtin_convertvector(k, VF)) * step : splat(d.freeSurfaceShare[kFreeSurfaceTableSteps]),
        inTable ? step * splat(d.freeSurfaceTableScale) : VF {}};
}

// Turns the poly6 sums of [begin, end) into densities, pressure terms and 1 / density; starts the
// accelerations with the shapes' push, prepares the free surface's force terms and clears the
// force pass's other sums.
//
// A particle near a shape or a free surface misses part of its kernel, so its plain sum reads
// under-dense and it sinks into the floor or packs itself against the surface layer until the sum
// reaches the pressure it must carry. Its density is the sum over the share of the kernel that lies
// in the fluid (a Shepard-type renormalisation, as in Ferrand et al. 2013, "Unified
// semi-analytical wall boundary conditions for inviscid, laminar or turbulent flows in the meshless
// SPH method"): the shapes' share is known from their distance; the rest of the sum's relative
// gradient grad(sum) / sum = -6 G / sum, beyond the shapes' grad(log fill), belongs to a free surface
// at the distance where a half-space has that relative gradient. A lone particle or a thin spray
// reads at most twice its plain sum, far below rest density.
//
// The forces derive from the fluid's energy, the sum of m e(rho) with de / drho = p / rho^2, so
// they do no work around a closed path and a resting fluid settles (a force that did would keep
// the surface boiling or drive a circulation along the walls): pairs in the symmetric form with
// p / (rho^2 share) (the sums' own derivative, with the spiky kernel's gradient for the poly6
// one), the shapes' push p / rho grad(log wallFill) (their share's derivative by the particle's
// own position), and the free surface's share's derivative by G and by the sum, which the force
// pass applies pair by pair through the derivatives of both. (Twice the shapes' push, the pressure
// of a mirrored fluid, would hold a column's bottom layer off the collision distance, but it does
// work around a path down a wall and back up the middle and drives a circulation there; the
// planes' contact holds that layer instead, fluid.cpp.)
void finishDensity(const SphPassData& d, std::size_t begin, std::size_t end)
{
    const float h2 = d.kernelRadius * d.kernelRadius;
    const VF self = splat(h2 * h2 * h2), zero {};
    // The share of the kernel in the fluid is never taken below that of a particle in the corner of
    // three faces just under a free surface.
    const VF leastShare = splat(1.0f / 16.0f), one = splat(1.0f);
    const VF massPoly6 = splat(d.massPoly6), restDensity = splat(d.restDensity), stiffness = splat(d.stiffness);
    const VF pressureScale = splat(d.pressureScale);
    const VI endv = VI {} + static_cast<int>(end);
    // Lanes past end compute on whatever lies there and are not stored.
    for (std::size_t i = begin; i < end; i += W) {
        const LaneMask kept = lanesBelow(kIota + static_cast<int>(i), endv);
        const VF sum = load(d.density + i) + self, toRelative = splat(-6.0f) / sum;
        const VF ux = toRelative * load(d.surfaceX + i), uy = toRelative * load(d.surfaceY + i), uz = toRelative * load(d.surfaceZ + i);
        const VF wx = load(d.wallFillGradientX + i), wy = load(d.wallFillGradientY + i), wz = load(d.wallFillGradientZ + i);
        const VF sx = ux - wx, sy = uy - wy, sz = uz - wz;
        const VF surfaceGradient = squareRoot(sx * sx + sy * sy + sz * sz);
        const TableValue air = freeSurfaceShare(d, surfaceGradient);
        const VF fluidShare = load(d.wallFill + i) * (one - air.value);
        const VI least = !(fluidShare > leastShare);
        const VF share = least ? leastShare : fluidShare;
        const VF rho = massPoly6 * sum / share;
        storeLanes(d.density + i, rho, kept);
        storeLanes(d.inverseDensity + i, one / rho, kept);
        // An under-dense particle has no pressure rather than a pull: a tensile pressure makes
        // sparse particles clump and overshoot; cohesion is the surface tension's.
        const VF excess = rho > restDensity ? rho - restDensity : zero;
        const VF pressureOverRho = stiffness * excess / rho;
        storeLanes(d.pressureTerm + i, pressureScale * pressureOverRho / (rho * share), kept);
        storeLanes(d.ax + i, pressureOverRho * wx, kept);
        storeLanes(d.ay + i, pressureOverRho * wy, kept);
        storeLanes(d.az + i, pressureOverRho * wz, kept);
        // d e / d(relative gradient) = p / rho * d log rho / d|s| = p / rho * share' / (1 - share),
        // along s / |s|; s = -6 G / sum - grad(log wallFill).
        const VI noGradient = least | !(surfaceGradient > zero);
        const VF byGradient = noGradient ? zero : pressureOverRho * air.slope / ((one - air.value) * surfaceGradient);
        const VF bySum = byGradient * toRelative; // times s, by G
        storeLanes(d.surfaceX + i, bySum * sx, kept);
        storeLanes(d.surfaceY + i, bySum * sy, kept);
        storeLanes(d.surfaceZ + i, bySum * sz, kept);
        storeLanes(d.surfaceSum + i, -byGradient * (sx * ux + sy * uy + sz * uz) / sum, kept);
        storeLanes(d.colourX + i, zero, kept);
        storeLanes(d.colourY + i, zero, kept);
        storeLanes(d.colourZ + i, zero, kept);
        storeLanes(d.colourLaplacian + i, zero, kept);
    }
}

// Force pass over the windows of the density pass: pressure (spiky gradient, in the symmetric
// form p_i / rho_i^2 + p_j / rho_j^2 that reproduces a pressure gradient in the interior exactly,
// so a resting fluid holds the density its equation of state predicts) and viscosity (its
// Laplacian, weighted by 1 / (rho_i rho_j)) act equally and oppositely on both particles of a
// pair; the colour field's gradient and Laplacian (poly6) are summed for surface tension.
void forceSlab(const SphPassData& d, std::size_t slab)
{
    // Local copies: the masked stores may alias anything, d included, as far as the compiler knows.
    const float *const x = d.x, *const y = d.y, *const z = d.z, *const vx = d.vx, *const vy = d.vy, *const vz = d.vz;
    const float *const inverseDensity = d.inverseDensity, *const pressureTerm = d.pressureTerm;
    const float *const surfaceX = d.surfaceX, *const surfaceY = d.surfaceY, *const surfaceZ = d.surfaceZ, *const surfaceSum = d.surfaceSum;
    float *const ax = d.ax, *const ay = d.ay, *const az = d.az;
    float *const colourX = d.colourX, *const colourY = d.colourY, *const colourZ = d.colourZ;
    float* const colourLaplacian = d.colourLaplacian;
    const std::uint32_t wholeLimit = wholeRegisterLimit(d, slab);
    const float h = d.kernelRadius, h2 = h * h;
    const std::uint32_t first = d.rowStart[d.slabRow[slab]], last = d.rowStart[d.slabRow[slab + 1]];
    const VF hv = splat(h), h2v = splat(h2), h2x3 = splat(3.0f * h2), seven = splat(7.0f), one = splat(1.0f);
    const VF four = splat(4.0f), six = splat(6.0f);
    // Closer pairs than this count as coincident: no direction, no pressure push.
    const VF coincident = splat(1e-30f);
    for (std::uint32_t i = first; i < last; ++i) {
        const std::uint32_t* window = d.windows + std::size_t {i} * 2 * kWindowsPerParticle;
        const unsigned windowCount = d.windowCount[i];
        const auto particleBody = [&]<typename Whole>(Whole) {
            const VF xv = splat(x[i]), yv = splat(y[i]), zv = splat(z[i]);
            const VF vxv = splat(vx[i]), vyv = splat(vy[i]), vzv = splat(vz[i]);
            const VF pv = splat(pressureTerm[i]);
            const VF invRhoI = splat(inverseDensity[i]);
            const VF viscosityI = splat(d.viscosityScale * inverseDensity[i]);
            const VF surfaceXI = splat(surfaceX[i]), surfaceYI = splat(surfaceY[i]), surfaceZI = splat(surfaceZ[i]);
            const VF surfaceSumI = splat(surfaceSum[i]);
            VF fx {}, fy {}, fz {}, cx {}, cy {}, cz {}, lap {};
            for (unsigned k = 0; k < windowCount; ++k) {
                const std::uint32_t a = window[2 * k], b = window[2 * k + 1];
                const VI endv = VI {} + static_cast<int>(b);
                for (std::uint32_t j = a; j < b; j += W) {
                    const VI index = kIota + static_cast<int>(j);
                    const VF dx = xv - load(x + j), dy = yv - load(y + j), dz = zv - load(z + j);
                    const VF r2 = dx * dx + dy * dy + dz * dz;
                    const LaneMask inside = insideKernel(r2, h2v, index, endv);
                    const LaneMask pair = inside & above(r2, coincident);
                    const VF inverseR = inverseSqrt(keepLanes(r2, pair) + keepLanes(one, ~pair));
                    const VF hr = keepLanes(hv - r2 * inverseR, pair);
                    const VF invRhoJ = load(inverseDensity + j);
                    const VF wp = (pv + load(pressureTerm + j)) * (hr * hr * inverseR);
                    const VF wv = viscosityI * invRhoJ * hr;
                    const VF s = keepLanes(h2v - r2, inside);
                    const VF s2 = s * s;
                    // The free surface: with L the energy's derivatives by G and c those by the
                    // sum, each particle of the pair gets the other's share of
                    // (L_i - L_j) (4 s r r - s^2) + 6 s^2 (c_i + c_j) r.
                    const VF lx = surfaceXI - load(surfaceX + j), ly = surfaceYI - load(surfaceY + j), lz = surfaceZI - load(surfaceZ + j);
                    const VF along = four * s * (lx * dx + ly * dy + lz * dz) + six * s2 * (surfaceSumI + load(surfaceSum + j));
                    const VF ex = (wp + along) * dx - s2 * lx + wv * (load(vx + j) - vxv);
                    const VF ey = (wp + along) * dy - s2 * ly + wv * (load(vy + j) - vyv);
                    const VF ez = (wp + along) * dz - s2 * lz + wv * (load(vz + j) - vzv);
                    fx += ex;
                    fy += ey;
                    fz += ez;
                    const VF tx = s2 * dx, ty = s2 * dy, tz = s2 * dz;
                    const VF curve = s * (h2x3 - seven * r2);
                    cx += invRhoJ * tx;
                    cy += invRhoJ * ty;
                    cz += invRhoJ * tz;
                    lap += invRhoJ * curve;
                    addTo<Whole>(ax + j, -ex, index, endv);
                    addTo<Whole>(ay + j, -ey, index, endv);
                    addTo<Whole>(az + j, -ez, index, endv);
                    addTo<Whole>(colourX + j, -(invRhoI * tx), index, endv);
                    addTo<Whole>(colourY + j, -(invRhoI * ty), index, endv);
                    addTo<Whole>(colourZ + j, -(invRhoI * tz), index, endv);
                    addTo<Whole>(colourLaplacian + j, invRhoI * curve, index, endv);
                }
            }
            ax[i] += sumLanes(fx);
            ay[i] += sumLanes(fy);
            az[i] += sumLanes(fz);
            colourX[i] += sumLanes(cx);
            colourY[i] += sumLanes(cy);
            colourZ[i] += sumLanes(cz);
            colourLaplacian[i] += sumLanes(lap);
        };
        // Windows come in sorted order: the last one ends furthest on.
        const std::uint32_t lastEnd = windowCount > 0 ? window[2 * windowCount - 1] : i;
        if (lastEnd + W <= wholeLimit)
            particleBody(WholeRegisters<true> {});
        else
            particleBody(WholeRegisters<false> {});
    }
}

// Adds surface tension to the accelerations of [begin, end) where the colour field's gradient
// marks a surface.
void finishForces(const SphPassData& d, std::size_t begin, std::size_t end)
{
    if (!(d.surfaceTension > 0))
        return;
    // The particle's own term of the Laplacian (its gradient has none): s * (3 h^2 - 7 r^2) at r = 0.
    const float h2 = d.kernelRadius * d.kernelRadius, self = 3.0f * h2 * h2;
    for (std::size_t i = begin; i < end; ++i) {
        const float cx = d.normalScale * d.colourX[i], cy = d.normalScale * d.colourY[i], cz = d.normalScale * d.colourZ[i];
        const float gradient = __builtin_sqrtf(cx * cx + cy * cy + cz * cz);
        if (gradient > d.surfaceThreshold) {
            const float curvature = d.normalScale * (d.colourLaplacian[i] + self * d.inverseDensity[i]);
            const float k = -d.surfaceTension * curvature * d.inverseDensity[i] / gradient;
            d.ax[i] += k * cx;
            d.ay[i] += k * cy;
            d.az[i] += k * cz;
        }
    }
}

} // namespace
} // namespace fluidsdk
