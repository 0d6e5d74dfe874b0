// Picks the builds of the SPH passes this processor runs and runs the passes over a sorted fluid.
#include "fluidsdk/sph_accelerations.h"

#include <algorithm>

namespace fluidsdk {

// The four builds of the passes, each defined in its own sph_passes_*.cpp with its own target
// flags.
extern const SphKernelSet kSphKernels_baseline;
extern const SphKernelSet kSphKernels_avx2;
extern const SphKernelSet kSphKernels_avx512;
extern const SphKernelSet kSphKernels_portable;

namespace {

// Particles per work item of the per-particle finishing passes.
constexpr std::size_t kParticleChunk = 2048;

// Up to four builds in order of increasing width; count is how many entries of sets are filled.
struct KernelBuilds {
    const SphKernelSet* sets[4];
    std::size_t count = 0;
};

const KernelBuilds& kernelBuilds()
{
    // Built once, on the first call. The portable build is always first and the baseline build
    // second. AVX2 and AVX-512 are added only when FMA is also reported. For example, an AVX2
    // processor without AVX-512F gets count 3.
    static const KernelBuilds builds = [] {
        KernelBuilds b;
        b.sets[b.count++] = &kSphKernels_portable;
        b.sets[b.count++] = &kSphKernels_baseline;
        __builtin_cpu_init();
        const bool fma = __builtin_cpu_supports("fma");
        if (fma && __builtin_cpu_supports("avx2"))
            b.sets[b.count++] = &kSphKernels_avx2;
        if (fma && __builtin_cpu_supports("avx512f"))
            b.sets[b.count++] = &kSphKernels_avx512;
        return b;
    }();
    return builds;
}

} // namespace

std::span<const SphKernelSet* const> sphKernelBuilds()
{
    const KernelBuilds& b = kernelBuilds();
    return {b.sets, b.count};
}

// The last entry is avx512 if present, else avx2, else baseline; with at least two entries, the
// portable build is never returned here.
const SphKernelSet& sphKernels() { return *sphKernelBuilds().back(); }

const SphKernelSet& portableSphKernels() { return kSphKernels_portable; }

void computeSphAccelerations(
    const SphKernelSet& kernels, ParticleStore& s, const CellLayout& layout, const FluidParameters& p, const WorkSplitter& splitter)
{
    // Value-initialised, so every field not set below is zero or null. The pointers refer into s
    // and p, so neither may be resized while the passes run.
    SphPassData data {};
    data.x = s.state.x.data();
    data.y = s.state.y.data();
    data.z = s.state.z.data();
    data.vx = s.state.vx.data();
    data.vy = s.state.vy.data();
    data.vz = s.state.vz.data();
    data.quantX = s.quantX.data();
    data.rowStart = s.rowStart.data();
    data.rowKey = s.rowKey.data();
    data.slabRow = s.slabRow.data();
    data.rowCount = layout.rowCount;
    data.slabCount = layout.slabCount;
    data.bitsY = layout.bitsY;
    data.kernelRadius = p.kernelRadius;
    data.windows = s.windows.data();
    data.windowCount = s.windowCount.data();
    data.pairCount = s.pairCount.data();
    data.density = s.density.data();
    data.surfaceX = s.surfaceX.data();
    data.surfaceY = s.surfaceY.data();
    data.surfaceZ = s.surfaceZ.data();
    data.surfaceSum = s.surfaceSum.data();
    data.wallFill = s.wallFill.data();
    data.wallFillGradientX = s.wallFillGradientX.data();
    data.wallFillGradientY = s.wallFillGradientY.data();
    data.wallFillGradientZ = s.wallFillGradientZ.data();
    data.freeSurfaceShare = p.freeSurfaceShare.data();
    data.freeSurfaceTableScale = p.freeSurfaceTableScale;
    data.inverseDensity = s.inverseDensity.data();
    data.pressureTerm = s.pressureTerm.data();
    // Products of constant factors are formed once here rather than per pair inside the passes.
    data.massPoly6 = p.particleMass * p.poly6;
    data.restDensity = p.restDensity;
    data.stiffness = p.stiffness;
    data.pressureScale = p.particleMass * p.spikyGradient;
    data.ax = s.ax.data();
    data.ay = s.ay.data();
    data.az = s.az.data();
    data.colourX = s.colourX.data();
    data.colourY = s.colourY.data();
    data.colourZ = s.colourZ.data();
    data.colourLaplacian = s.colourLaplacian.data();
    data.viscosityScale = p.viscosity * p.particleMass * p.viscosityLaplacian;
    data.normalScale = p.particleMass * p.poly6Gradient;
    data.surfaceTension = p.surfaceTension;
    data.surfaceThreshold = p.surfaceThreshold;

    // A slab adds to the first layer of the next one, so neighbouring slabs never run at once:
    // the even slabs, then the odd ones, in this order whatever the number of workers.
    const auto overSlabs = [&](void (*pass)(const SphPassData&, std::size_t)) {
        // With slabCount 5, parity 0 runs (5 + 1) / 2 = 3 items (slabs 0, 2, 4) and parity 1 runs
        // 5 / 2 = 2 items (slabs 1, 3). Work item k maps to slab 2k + parity. The even-before-odd
        // order holds only if run returns once all its items are done.
        for (std::size_t parity = 0; parity < 2; ++parity)
            splitter.run((layout.slabCount + 1 - parity) / 2, 1, [&](std::size_t begin, std::size_t end) {
                for (std::size_t k = begin; k < end; ++k)
                    pass(data, 2 * k + parity);
            });
    };
    const auto overParticles = [&](void (*pass)(const SphPassData&, std::size_t, std::size_t)) {
        // Ceiling division: 5000 particles give 3 chunks, and the min with s.count cuts the last
        // chunk to [4096, 5000). Zero particles give zero chunks.
        const std::size_t chunks = (s.count + kParticleChunk - 1) / kParticleChunk;
        splitter.run(chunks, 1,
            [&](std::size_t begin, std::size_t end) { pass(data, begin * kParticleChunk, std::min(s.count, end * kParticleChunk)); });
    };
    // densitySlab only adds into these four arrays, so they must be zero at the start of each
    // call. The force pass's sums need no clearing here because finishDensity overwrites them.
    for (AlignedArray<float>* sum : {&s.density, &s.surfaceX, &s.surfaceY, &s.surfaceZ})
        std::fill_n(sum->data(), s.count, 0.0f);
    // The order is required. finishDensity needs every slab's sums, forceSlab reads the windows
    // and pressure terms the first two passes wrote, and finishForces needs every slab's colour
    // sums.
    overSlabs(kernels.densitySlab);
    overParticles(kernels.finishDensity);
    overSlabs(kernels.forceSlab);
    overParticles(kernels.finishForces);
}

} // namespace fluidsdk
