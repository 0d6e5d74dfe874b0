// The SDK's particle write data over a fluid's buffers.
#include "physics/fluid_buffers.h"

namespace physics {

// Lifetimes take three floats per particle to match their 12-byte stride. Collision normals stay
// empty unless requested, and writeData tests that emptiness.
FluidBuffers::FluidBuffers(NxU32 maxParticles, bool withCollisionNormals)
    : positions(std::size_t {maxParticles} * 3)
    , velocities(std::size_t {maxParticles} * 3)
    , lifetimes(std::size_t {maxParticles} * 3)
    , densities(maxParticles)
    , collisionNormals(withCollisionNormals ? std::size_t {maxParticles} * 3 : 0)
    , ids(maxParticles)
{ }

NxParticleData FluidBuffers::writeData()
{
    NxParticleData data;
    // Hands over the address of count and of every buffer. writeData must therefore run after the
    // FluidBuffers object has reached its final place, as addFluid and pool do.
    data.numParticlesPtr = &count;
    data.bufferPos = positions.data();
    // 12 bytes means three packed floats per particle; densities and ids take 4 bytes each.
    data.bufferPosByteStride = 12;
    data.bufferVel = velocities.data();
    data.bufferVelByteStride = 12;
    data.bufferLife = lifetimes.data();
    data.bufferLifeByteStride = 12;
    data.bufferDensity = densities.data();
    data.bufferDensityByteStride = 4;
    data.bufferId = ids.data();
    data.bufferIdByteStride = 4;
    if (collisionNormals.size() != 0) {
        data.bufferCollisionNormal = collisionNormals.data();
        data.bufferCollisionNormalByteStride = 12;
    }
    return data;
}

// Counts elements, not particles. Collision normals add nothing when they were not made.
std::size_t FluidBuffers::bytes() const
{
    return (positions.size() + velocities.size() + lifetimes.size() + densities.size() + collisionNormals.size()) * sizeof(float)
        + ids.size() * sizeof(NxU32);
}

} // namespace physics
