// The shapes' share of a particle's density and the pressure push that goes with it. Near a wall
// a particle misses the neighbours the wall stands in for, so it would read under-dense and sink
// into the wall. Each shape is taken as the fluid's own rest lattice continued beyond its surface
// (layers at s/2, 3s/2, ... behind it, integrated over the plane), whose particles mirror the
// particle's pressure: the wall adds density rho_w(d) and the acceleration
// -2 p / rho^2 grad rho_w(d) at surface distance d. Spheres and boxes count as their tangent
// plane at the nearest surface point.
#pragma once

#include <vector>

#include "fluidsdk/fluid_parameters.h"
#include "fluidsdk/parallel.h"
#include "fluidsdk/particle_collision.h"
#include "fluidsdk/particle_store.h"

namespace fluidsdk {

struct WallTerms {
    float density;   // in the density pass's units: sum of (h^2 - r^2)^3
    float push;      // times the particle's pressure term: the acceleration away from the wall
};

// The wall's terms for a particle at distance d (clamped to >= 0) from a flat surface.
WallTerms wallTerms(float distance, const FluidParameters& params);

// Fills store.wallDensity and store.wallPushX/Y/Z of every particle from every shape.
void computeWallTerms(const std::vector<CollisionShape>& shapes, ParticleStore& store, const FluidParameters& params,
                      const WorkSplitter& splitter);

}  // namespace fluidsdk
