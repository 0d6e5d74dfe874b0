// The shapes' share of a particle's kernel. Near a wall a particle misses the neighbours the wall
// stands in for, so it would read under-dense and sink into the wall. Each shape is taken as the
// fluid's rest lattice continued beyond its surface (kernel_share.h) at the particle's own density:
// the particle's density is its neighbour sum over the kernel's share that lies in the fluid, and
// its pressure pushes it away from the wall as that share's derivative (sph_passes_impl.h). Spheres
// and boxes count as their tangent plane at the nearest surface point; the shares of several shapes
// combine as those of independent half-spaces (the fluid's share is the product of theirs), which
// is exact for the perpendicular faces of a corner.
#pragma once

#include <vector>

#include "fluidsdk/fluid_parameters.h"
#include "fluidsdk/parallel.h"
#include "fluidsdk/particle_collision.h"
#include "fluidsdk/particle_store.h"

namespace fluidsdk {

// Fills store.wallFill (the share of every particle's kernel outside all shapes) and
// store.wallFillGradientX/Y/Z (the gradient of its logarithm, pointing away from the shapes).
void computeWallTerms(
    const std::vector<CollisionShape>& shapes, ParticleStore& store, const FluidParameters& params, const WorkSplitter& splitter);

} // namespace fluidsdk
