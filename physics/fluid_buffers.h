// The write buffers the fluid SDK fills for one fluid at every completed step, and the one place
// that hands them to the SDK.
#pragma once

#include "fluidsdk/fluid_sdk.h"
#include "physics/aligned_buffer.h"

namespace physics {

struct FluidBuffers {
    FluidBuffers() = default;
    // Every buffer for maxParticles particles; collision normals only on request.
    FluidBuffers(NxU32 maxParticles, bool withCollisionNormals);

    // The particle write data pointing at these buffers and at count.
    NxParticleData writeData();
    // Bytes of all the buffers.
    std::size_t bytes() const;

    NxU32 count = 0; // live particles, written by the SDK inside fetchResults
    AlignedBuffer<float> positions; // 3 floats per particle
    AlignedBuffer<float> velocities; // 3 floats per particle
    AlignedBuffer<float> lifetimes; // 12 bytes per particle, remaining life first
    AlignedBuffer<float> densities;
    AlignedBuffer<float> collisionNormals; // 3 floats per particle, made only on request
    AlignedBuffer<NxU32> ids;
};

} // namespace physics
