// The SPH accelerations of a cell-sorted fluid: sets up the passes of sph_passes.h over the
// particle store and runs them, slab by slab and particle chunk by chunk, on the caller's splitter.
#pragma once

#include <span>

#include "fluidsdk/cell_sort.h"
#include "fluidsdk/fluid_parameters.h"
#include "fluidsdk/parallel.h"
#include "fluidsdk/particle_store.h"
#include "fluidsdk/sph_passes.h"

namespace fluidsdk {

// Every build of the passes this processor runs, narrowest first (the portable one first of all).
std::span<const SphKernelSet* const> sphKernelBuilds();
// The widest of them.
const SphKernelSet& sphKernels();
// The build that gives the same bits on every x86-64 processor (see sph_passes_portable.cpp).
const SphKernelSet& portableSphKernels();

// Fills density, inverseDensity, pressureTerm, pairCount and the SPH accelerations ax, ay, az of
// the store's particles, which sortByCell has ordered into layout; wallFill and
// wallFillGradient* must hold the shapes' terms of the sorted particles.
void computeSphAccelerations(const SphKernelSet& kernels, ParticleStore& store, const CellLayout& layout, const FluidParameters& params,
    const WorkSplitter& splitter);

} // namespace fluidsdk
