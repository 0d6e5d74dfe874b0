// Body of the SPH passes, compiled once per instruction set (baseline, AVX2, AVX-512) by the
// sph_passes_*.cpp files with their own target flags. Everything here has internal linkage and
// uses no library templates, so no code built for a wider set can leak into the baseline path.
// Inner loops run over contiguous neighbour windows with whole-register loads (no gathers); the
// tail of a window is masked. Sums are formed lane by lane in a fixed order.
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
// Bit k set where a[k] < b[k].
inline unsigned lessThan(VI a, VI b) { return _mm512_cmplt_epi32_mask((__m512i)a, (__m512i)b); }
constexpr VI kIota = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#elif defined(__AVX__)
constexpr int W = 8;
typedef float VF __attribute__((vector_size(32)));
typedef int VI __attribute__((vector_size(32)));
inline VF vrsqrtEstimate(VF v) { return (VF)_mm256_rsqrt_ps((__m256)v); }
inline unsigned lessThan(VI a, VI b) { return static_cast<unsigned>(_mm256_movemask_ps((__m256)(a < b))); }
constexpr VI kIota = {0, 1, 2, 3, 4, 5, 6, 7};
#else
constexpr int W = 4;
typedef float VF __attribute__((vector_size(16)));
typedef int VI __attribute__((vector_size(16)));
inline VF vrsqrtEstimate(VF v) { return (VF)_mm_rsqrt_ps((__m128)v); }
inline unsigned lessThan(VI a, VI b) { return static_cast<unsigned>(_mm_movemask_ps((__m128)(a < b))); }
constexpr VI kIota = {0, 1, 2, 3};
#endif

inline VF load(const float* p) {
    VF v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline VI loadInt(const std::int32_t* p) {
    VI v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline VF splat(float s) { return VF{} + s; }

inline VF masked(VF v, VI mask) { return (VF)((VI)v & mask); }

// 1 / sqrt(v) for normal positive v: the processor's estimate and one Newton step, about 22 bits
// where the estimate has 12 (the AVX-512 one has 14). A correctly rounded square root and divide
// would take most of the force pass; an error of 1e-6 in a pair's force is far below anything
// the fluid shows.
inline VF inverseSqrt(VF v) {
    const VF y = vrsqrtEstimate(v);
    return y * (splat(1.5f) - splat(0.5f) * v * y * y);
}

// Sum of the lanes by halving: lane k adds lane k + half, then again on the lower half. A fixed
// tree, so the result does not depend on anything but the lanes.
template <typename V>
inline V foldHalves(V v) {
#if defined(__AVX512F__)
    v += __builtin_shuffle(v, VI{8, 9, 10, 11, 12, 13, 14, 15, 8, 9, 10, 11, 12, 13, 14, 15});
    v += __builtin_shuffle(v, VI{4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7});
    v += __builtin_shuffle(v, VI{2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3});
    v += __builtin_shuffle(v, VI{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
#elif defined(__AVX__)
    v += __builtin_shuffle(v, VI{4, 5, 6, 7, 4, 5, 6, 7});
    v += __builtin_shuffle(v, VI{2, 3, 2, 3, 2, 3, 2, 3});
    v += __builtin_shuffle(v, VI{1, 1, 1, 1, 1, 1, 1, 1});
#else
    v += __builtin_shuffle(v, VI{2, 3, 2, 3});
    v += __builtin_shuffle(v, VI{1, 1, 1, 1});
#endif
    return v;
}

inline float sumLanes(VF v) { return foldHalves(v)[0]; }
inline int sumLanes(VI v) { return foldHalves(v)[0]; }

std::size_t firstRowAtLeast(const SphPassData& d, std::uint64_t key) {
    std::size_t lo = 0, hi = d.rowCount;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (d.rowKey[mid] < key) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// First index in [p, end) of a sorted run of quantised x whose value is at least bound. Counts a
// register of smaller values at a time instead of stepping one by one: the runs are short and a
// loop with a data-dependent trip count would mispredict on nearly every call.
inline std::uint32_t firstAtLeast(const std::int32_t* quantX, std::uint32_t p, std::uint32_t end, std::int32_t bound) {
    const VI boundv = VI{} + bound, endv = VI{} + static_cast<int>(end);
    for (;;) {
        const unsigned below = lessThan(loadInt(quantX + p), boundv) & lessThan(kIota + static_cast<int>(p), endv);
        const unsigned count = static_cast<unsigned>(__builtin_ctz(~below));
        p += count;
        if (count < W) return p;
    }
}

// The same for a bound expected near the end of [p, end): searches back from end a register
// at a time.
inline std::uint32_t firstAtLeastFromEnd(const std::int32_t* quantX, std::uint32_t p, std::uint32_t end, std::int32_t bound) {
    const VI boundv = VI{} + bound;
    for (;;) {
        const std::uint32_t from = end - p > static_cast<std::uint32_t>(W) ? end - W : p;
        const unsigned below = lessThan(loadInt(quantX + from), boundv) &
                               lessThan(kIota + static_cast<int>(from), VI{} + static_cast<int>(end));
        const unsigned count = static_cast<unsigned>(__builtin_ctz(~below));
        if (count > 0 || from == p) return from + count;
        end = from;
    }
}

struct NeighbourRow {
    std::uint32_t begin, end;
    int dy, dz;
};

// Walks the home rows of one chunk; for each row lists the up to nine neighbouring rows. The
// three rows of one z layer are adjacent in row order, so a cursor per layer only moves forward.
template <typename RowVisitor>
inline void forEachRow(const SphPassData& d, std::size_t chunk, RowVisitor&& visit) {
    const std::size_t rowBegin = d.chunkRow[chunk], rowEnd = d.chunkRow[chunk + 1];
    const std::uint64_t maskY = (std::uint64_t{1} << d.bitsY) - 1;
    std::size_t cursor[3];
    {
        const std::uint64_t key = d.rowKey[rowBegin];
        const std::uint64_t rz = key >> d.bitsY, ry = key & maskY;
        for (int dz = -1; dz <= 1; ++dz) cursor[dz + 1] = firstRowAtLeast(d, rowKeyOf(rz + dz, ry - 1, d.bitsY));
    }
    NeighbourRow rows[kNeighbourRows];
    for (std::size_t r = rowBegin; r < rowEnd; ++r) {
        const std::uint64_t key = d.rowKey[r];
        const std::uint64_t rz = key >> d.bitsY, ry = key & maskY;
        int count = 0;
        for (int dz = -1; dz <= 1; ++dz) {
            std::size_t& c = cursor[dz + 1];
            const std::uint64_t first = rowKeyOf(rz + dz, ry - 1, d.bitsY);
            const std::uint64_t last = rowKeyOf(rz + dz, ry + 1, d.bitsY);
            while (c < d.rowCount && d.rowKey[c] < first) ++c;
            for (std::size_t k = c; k < d.rowCount && d.rowKey[k] <= last; ++k)
                rows[count++] = {d.rowStart[k], d.rowStart[k + 1],
                                 static_cast<int>(d.rowKey[k] & maskY) - static_cast<int>(ry), dz};
        }
        visit(r, rz, ry, rows, count);
    }
}

// Density pass: neighbour windows, then the poly6 sum over them.
void densityChunk(const SphPassData& d, std::size_t chunk) {
    const float h = d.kernelRadius, h2 = h * h;
    forEachRow(d, chunk, [&](std::size_t r, std::uint64_t rz, std::uint64_t ry, const NeighbourRow* rows, int rowCount) {
        const float cellY = static_cast<float>(static_cast<std::int64_t>(ry) + d.baseCellY);
        const float cellZ = static_cast<float>(static_cast<std::int64_t>(rz) + d.baseCellZ);
        std::uint32_t lo[kNeighbourRows], hi[kNeighbourRows];
        for (int k = 0; k < rowCount; ++k) lo[k] = hi[k] = rows[k].begin;
        for (std::uint32_t i = d.rowStart[r]; i < d.rowStart[r + 1]; ++i) {
            const float xi = d.x[i], yi = d.y[i], zi = d.z[i];
            const std::int32_t qi = d.quantX[i];
            // Position inside the home cell (0..1), slightly widened against rounding.
            const float fy = yi * d.inverseCell - cellY, fz = zi * d.inverseCell - cellZ;
            std::uint32_t* window = d.windows + std::size_t{i} * 2 * kNeighbourRows;
            const VF xv = splat(xi), yv = splat(yi), zv = splat(zi), h2v = splat(h2);
            VF sum = VF{};
            VI near = VI{};
            unsigned kept = 0;
            for (int k = 0; k < rowCount; ++k) {
                const NeighbourRow& row = rows[k];
                // [lo, hi): the particles of the row within one cell of x_i (both move forward with i).
                lo[k] = firstAtLeast(d.quantX, lo[k], row.end, qi - kQuantPerCell);
                hi[k] = firstAtLeast(d.quantX, hi[k], row.end, qi + kQuantPerCell + 1);
                std::uint32_t a = lo[k], b = hi[k];
                if (b - a > static_cast<std::uint32_t>(W)) {
                    // A window longer than a register is narrowed to the chord of the kernel
                    // sphere through this row; a shorter one costs the same either way.
                    const float gy = row.dy < 0 ? fy : row.dy > 0 ? 1.0f - fy : 0.0f;
                    const float gz = row.dz < 0 ? fz : row.dz > 0 ? 1.0f - fz : 0.0f;
                    const float my = gy > 1e-4f ? (gy - 1e-4f) * h : 0.0f, mz = gz > 1e-4f ? (gz - 1e-4f) * h : 0.0f;
                    const float rest = h2 - my * my - mz * mz;
                    const float w = __builtin_sqrtf(rest > 0 ? rest : 0.0f);
                    const std::int64_t qlo = static_cast<std::int64_t>(__builtin_floorf((xi - w) * d.inverseQuant)) - d.baseQuantX;
                    const std::int64_t qhi = static_cast<std::int64_t>(__builtin_floorf((xi + w) * d.inverseQuant)) - d.baseQuantX;
                    const std::int32_t from = static_cast<std::int32_t>(qlo > qi - kQuantPerCell ? qlo : qi - kQuantPerCell);
                    const std::int32_t to = static_cast<std::int32_t>(qhi < qi + kQuantPerCell ? qhi : qi + kQuantPerCell);
                    a = firstAtLeast(d.quantX, a, b, from);
                    b = rest > 0 ? firstAtLeastFromEnd(d.quantX, a, b, to + 1) : a;
                }
                // Only non-empty windows are kept, packed at the front.
                window[2 * kept] = a;
                window[2 * kept + 1] = b;
                kept += b > a;
                // Most windows fit one register: its first register is taken without a test
                // (an empty window masks every lane), so the loop only runs for longer ones.
                const VI endv = VI{} + static_cast<int>(b);
                std::uint32_t j = a;
                do {
                    const VF dx = xv - load(d.x + j), dy = yv - load(d.y + j), dz = zv - load(d.z + j);
                    const VF r2 = dx * dx + dy * dy + dz * dz;
                    const VI inside = (r2 < h2v) & ((kIota + static_cast<int>(j)) < endv);
                    const VF t = masked(h2v - r2, inside);
                    sum += t * t * t;
                    near -= inside;
                    j += W;
                } while (j < b);
            }
            d.windowCount[i] = static_cast<std::uint8_t>(kept);
            const float rho = d.massPoly6 * sumLanes(sum);
            d.density[i] = rho;
            d.inverseDensity[i] = 1.0f / rho;
            d.pressureOverDensitySquared[i] = d.stiffness * (rho - d.restDensity) / (rho * rho);
            const int others = sumLanes(near) - 1;   // the particle itself is always inside
            d.neighbours[i] = static_cast<std::uint16_t>(others > 65535 ? 65535 : others);
        }
    });
}

// Force pass: pressure (spiky gradient, in the symmetric form p_i / rho_i^2 + p_j / rho_j^2 that
// reproduces a pressure gradient in the interior exactly, so a resting fluid holds the density its
// equation of state predicts), viscosity (its Laplacian) and surface tension (poly6 colour field)
// over the windows of the density pass.
void forceChunk(const SphPassData& d, std::size_t chunk) {
    const float h = d.kernelRadius, h2 = h * h;
    const std::uint32_t first = d.rowStart[d.chunkRow[chunk]], last = d.rowStart[d.chunkRow[chunk + 1]];
    const VF hv = splat(h), h2v = splat(h2), h2x3 = splat(3.0f * h2), seven = splat(7.0f), one = splat(1.0f);
    // Closer pairs than this count as coincident: no direction, no pressure push.
    const VF coincident = splat(1e-30f);
    for (std::uint32_t i = first; i < last; ++i) {
        const VF xv = splat(d.x[i]), yv = splat(d.y[i]), zv = splat(d.z[i]);
        const VF vxv = splat(d.vx[i]), vyv = splat(d.vy[i]), vzv = splat(d.vz[i]);
        const VF pv = splat(d.pressureOverDensitySquared[i]);
        VF sx{}, sy{}, sz{}, ux{}, uy{}, uz{}, nx{}, ny{}, nz{}, lap{};
        const std::uint32_t* window = d.windows + std::size_t{i} * 2 * kNeighbourRows;
        const unsigned windowCount = d.windowCount[i];
        for (unsigned k = 0; k < windowCount; ++k) {
            const std::uint32_t a = window[2 * k], b = window[2 * k + 1];
            const VI endv = VI{} + static_cast<int>(b);
            for (std::uint32_t j = a; j < b; j += W) {
                const VF dx = xv - load(d.x + j), dy = yv - load(d.y + j), dz = zv - load(d.z + j);
                const VF r2 = dx * dx + dy * dy + dz * dz;
                const VI inside = (r2 < h2v) & ((kIota + static_cast<int>(j)) < endv);
                const VI pair = inside & (r2 > coincident);
                const VF inverseR = inverseSqrt(masked(r2, pair) + masked(one, ~pair));
                const VF hr = masked(hv - r2 * inverseR, pair);
                const VF common = hr * hr * inverseR;
                const VF invRho = load(d.inverseDensity + j);
                const VF wp = (pv + load(d.pressureOverDensitySquared + j)) * common;
                sx += wp * dx;
                sy += wp * dy;
                sz += wp * dz;
                const VF wv = invRho * hr;
                ux += wv * (load(d.vx + j) - vxv);
                uy += wv * (load(d.vy + j) - vyv);
                uz += wv * (load(d.vz + j) - vzv);
                const VF s = masked(h2v - r2, inside);
                const VF bs = invRho * s;
                const VF bs2 = bs * s;
                nx += bs2 * dx;
                ny += bs2 * dy;
                nz += bs2 * dz;
                lap += bs * (h2x3 - seven * r2);
            }
        }
        const float invRhoI = d.inverseDensity[i];
        const float kp = d.pressureScale, kv = d.viscosityScale * invRhoI;
        float fx = kp * sumLanes(sx) + kv * sumLanes(ux);
        float fy = kp * sumLanes(sy) + kv * sumLanes(uy);
        float fz = kp * sumLanes(sz) + kv * sumLanes(uz);
        const float cx = d.normalScale * sumLanes(nx), cy = d.normalScale * sumLanes(ny), cz = d.normalScale * sumLanes(nz);
        const float gradient = __builtin_sqrtf(cx * cx + cy * cy + cz * cz);
        if (d.surfaceTension > 0 && gradient > d.surfaceThreshold) {
            const float curvature = d.normalScale * sumLanes(lap);
            const float k = -d.surfaceTension * curvature * invRhoI / gradient;
            fx += k * cx;
            fy += k * cy;
            fz += k * cz;
        }
        d.ax[i] = fx;
        d.ay[i] = fy;
        d.az[i] = fz;
    }
}

}  // namespace
}  // namespace fluidsdk
