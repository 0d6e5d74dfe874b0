// The fluid at rest and in contact: a settled column stands as tall as its equation of state says,
// floor and surface layers included; a thin puddle keeps its layers; a particle on the ground does
// not hop; a slide loses mu g per second; a sparse pair does not fling itself apart but becomes
// one drop.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fluid_test_support.h"

using namespace fluidtest;

namespace {

constexpr float kSpacing = 1.0f / 7.0f, kGravity = 14.8f, kStiffness = 60, kRestDensity = 1000;

// A width x layers x width block at rest spacing in a closed basin on the ground.
struct Basin {
    Basin(int width, int layerCount)
        : particles(width * width * layerCount)
        , layers(layerCount)
    {
        const float s = kSpacing;
        wall = 0.5f * width * s;
        scene = makeScene(*sdk);
        addGround(*scene);
        addBox(*scene, {wall + 0.5f, 1.5f, 0}, {0.5f, 1.5f, wall + 1});
        addBox(*scene, {-wall - 0.5f, 1.5f, 0}, {0.5f, 1.5f, wall + 1});
        addBox(*scene, {0, 1.5f, wall + 0.5f}, {wall + 1, 1.5f, 0.5f});
        addBox(*scene, {0, 1.5f, -wall - 0.5f}, {wall + 1, 1.5f, 0.5f});
        std::vector<float> block;
        for (int k = 0; k < width; ++k)
            for (int j = 0; j < layers; ++j)
                for (int i = 0; i < width; ++i) {
                    block.push_back((i + 0.5f) * s - wall);
                    block.push_back((j + 0.5f) * s);
                    block.push_back((k + 0.5f) * s - wall);
                }
        count = static_cast<NxU32>(block.size() / 3);
        NxFluidDesc desc = demoLikeFluid(count);
        desc.particlesWriteData = particles.writeData();
        desc.initialParticleData.numParticlesPtr = &count;
        desc.initialParticleData.bufferPos = block.data();
        desc.initialParticleData.bufferPosByteStride = 12;
        fluid = scene->createFluid(desc);
    }
    // Height of the free surface: the mean height of the particles above the inner columns'
    // highest layer plus half a rest spacing (the surface layer at rest density holds that much).
    float surfaceHeight() const
    {
        std::vector<float> heights;
        for (NxU32 i = 0; i < particles.count; ++i) {
            const NxVec3 p = particles.position(i);
            if (std::fabs(p.x) < wall - 3 * kSpacing && std::fabs(p.z) < wall - 3 * kSpacing)
                heights.push_back(p.y);
        }
        std::sort(heights.begin(), heights.end());
        const std::size_t top = heights.size() / layers; // one layer of the inner columns
        double sum = 0;
        for (std::size_t i = heights.size() - top; i < heights.size(); ++i)
            sum += heights[i];
        return static_cast<float>(sum / top) + 0.5f * kSpacing;
    }
    float lowest() const
    {
        float low = INFINITY;
        for (NxU32 i = 0; i < particles.count; ++i)
            low = std::min(low, particles.pos[3 * i + 1]);
        return low;
    }
    float fastestVertical() const
    {
        float v = 0;
        for (NxU32 i = 0; i < particles.count; ++i)
            v = std::max(v, std::fabs(particles.vel[3 * i + 1]));
        return v;
    }

    SdkPtr sdk = makeSdk();
    NxScene* scene = nullptr;
    NxFluid* fluid = nullptr;
    Particles particles;
    NxU32 count = 0;
    int layers = 0;
    float wall = 0;
};

// Height of a column of mass per area sigma under p = k (rho - rho0): d sigma / dy = -rho with
// rho = rho0 + g sigma / k gives H = k / g ln(1 + g sigma / (k rho0)).
double predictedHeight(int layers)
{
    const double sigma = layers * kRestDensity * kSpacing;
    return kStiffness / kGravity * std::log(1 + kGravity * sigma / (kStiffness * kRestDensity));
}

TEST(FluidSteadyState, SettledColumnsStandAsTallAsTheirEquationOfStateSays)
{
    // Deep and shallow: the floor and surface layers are a large share of the shallow one.
    for (const int layers : {14, 5, 2}) {
        SCOPED_TRACE(layers);
        Basin basin(20, layers);
        ASSERT_TRUE(basin.fluid);
        for (int k = 0; k < 500; ++k)
            ASSERT_TRUE(step(*basin.scene));
        ASSERT_EQ(basin.particles.count, basin.count);
        const double predicted = predictedHeight(layers), height = basin.surfaceHeight();
        std::printf(
            "column of %d layers: height %.3f m, predicted %.3f m, lowest particle %.3f m\n", layers, height, predicted, basin.lowest());
        EXPECT_NEAR(height, predicted, 0.05 * predicted);
        EXPECT_LT(basin.fastestVertical(), 0.2f) << "not settled";
        // The bottom layer rests on the floor, it does not sink into it.
        EXPECT_GT(basin.lowest(), 0.25f * kSpacing);
    }
}

struct Single {
    explicit Single(NxVec3 position, NxVec3 velocity, NxVec3 gravity = {0, -kGravity, 0}, bool sph = true)
        : particles(2)
    {
        scene = makeScene(*sdk, 0, gravity);
        addGround(*scene);
        NxFluidDesc desc = demoLikeFluid(2);
        desc.damping = 0;
        if (!sph)
            desc.simulationMethod = NX_F_NO_PARTICLE_INTERACTION;
        desc.particlesWriteData = particles.writeData();
        initial = {position.x, position.y, position.z};
        initialVelocity = {velocity.x, velocity.y, velocity.z};
        desc.initialParticleData.numParticlesPtr = &count;
        desc.initialParticleData.bufferPos = initial.data();
        desc.initialParticleData.bufferPosByteStride = 12;
        desc.initialParticleData.bufferVel = initialVelocity.data();
        desc.initialParticleData.bufferVelByteStride = 12;
        fluid = scene->createFluid(desc);
    }
    SdkPtr sdk = makeSdk();
    NxScene* scene = nullptr;
    NxFluid* fluid = nullptr;
    Particles particles;
    std::vector<float> initial, initialVelocity;
    NxU32 count = 1;
};

TEST(FluidSteadyState, AParticleRestingOnTheGroundHasNoUpwardVelocity)
{
    Single one({0, 0.05f, 0}, {0, 0, 0});
    ASSERT_TRUE(one.fluid);
    for (int k = 0; k < 100; ++k) {
        ASSERT_TRUE(step(*one.scene));
        ASSERT_EQ(one.particles.count, 1u);
        ASSERT_LE(one.particles.vel[1], 0.0f) << "step " << k;
    }
    EXPECT_NEAR(one.particles.pos[1], 0.12f * kSpacing, 1e-4f);
}

TEST(FluidSteadyState, ASlideOnTheGroundDeceleratesByMuTimesG)
{
    // mu = 0.5: 7.4 m/s per second, so 5 m/s falls to 1.3 m/s in 0.5 s and stops after 0.68 s.
    for (const bool sph : {false, true}) {
        SCOPED_TRACE(sph ? "SPH" : "no particle interaction");
        Single one({0, 0.12f * kSpacing, 0}, {5, 0, 0}, {0, -kGravity, 0}, sph);
        ASSERT_TRUE(one.fluid);
        for (int k = 0; k < 25; ++k)
            ASSERT_TRUE(step(*one.scene));
        EXPECT_NEAR(one.particles.vel[0], 5.0f - 0.5f * 0.5f * kGravity, 0.15f);
        for (int k = 0; k < 15; ++k)
            ASSERT_TRUE(step(*one.scene));
        EXPECT_EQ(one.particles.vel[0], 0.0f);
        EXPECT_NEAR(one.particles.pos[0], 5.0f * 5.0f / (2 * 0.5f * kGravity), 0.12f);
    }
}

TEST(FluidSteadyState, TwoParticlesAtRestStayNearEachOther)
{
    SdkPtr sdk = makeSdk();
    NxScene* scene = makeScene(*sdk, 0, {0, 0, 0});
    Particles particles(2);
    NxFluidDesc desc = demoLikeFluid(2);
    desc.particlesWriteData = particles.writeData();
    std::vector<float> initial {0, 1, 0, 0.1f, 1, 0};
    NxU32 count = 2;
    desc.initialParticleData.numParticlesPtr = &count;
    desc.initialParticleData.bufferPos = initial.data();
    desc.initialParticleData.bufferPosByteStride = 12;
    ASSERT_TRUE(scene->createFluid(desc));
    for (int k = 0; k < 100; ++k) {
        ASSERT_TRUE(step(*scene));
        const float gap = (particles.position(0) - particles.position(1)).magnitude();
        const float speed = std::fabs(particles.vel[0]) + std::fabs(particles.vel[3]);
        ASSERT_LT(gap, 0.2f) << "step " << k;
        // Surface tension draws them into one drop: a short pull, far below the motion limit
        // (21 m/s), then rest.
        ASSERT_LT(speed, k < 5 ? 5.0f : 0.01f) << "step " << k;
    }
}

} // namespace
