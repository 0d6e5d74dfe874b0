// A settled pool holds the hydrostatic density profile its equation of state predicts.
#include <cmath>
#include <cstdio>

#include "fluid_test_support.h"

using namespace fluidtest;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Mass that makes a lattice of spacing s reach the rest density with the poly6 kernel.
double latticeParticleMass(double s, double h, double restDensity)
{
    // Sums (h² − r²)³ over lattice offsets up to ±4 spacings, which covers the kernel because h is
    // three spacings. The rest density is then divided by the poly6 normalization 315/(64πh⁹)
    // times that sum.
    double sum = 0;
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j)
            for (int k = -4; k <= 4; ++k) {
                const double r2 = (i * i + j * j + k * k) * s * s;
                if (r2 < h * h)
                    sum += std::pow(h * h - r2, 3);
            }
    return restDensity / (315.0 / (64.0 * kPi * std::pow(h, 9)) * sum);
}

// A 20 × 14 × 20 block stands in four walls on the ground and is stepped 400 times (8 s) to
// settle. Afterwards the interior particles' densities are compared with the predicted profile.
TEST(FluidPool, InteriorDensityFollowsTheHydrostaticProfile)
{
    // Deeper than the benchmark's pool, so that layers more than a kernel radius from floor and
    // surface exist.
    const int width = 20, layers = 14;
    const float s = 1.0f / 7.0f, h = 3 * s, g = 14.8f, stiffness = 60, restDensity = 1000;
    // The half-width is 0.5 × 20 × (1/7) ≈ 1.43 m. Each wall box is 1 m thick and centred 0.5 m
    // beyond that, so its inner face lies at ±wall.
    const float wall = 0.5f * width * s;
    SdkPtr sdk = makeSdk();
    NxScene* scene = makeScene(*sdk);
    addGround(*scene);
    addBox(*scene, {wall + 0.5f, 1.5f, 0}, {0.5f, 1.5f, wall + 1});
    addBox(*scene, {-wall - 0.5f, 1.5f, 0}, {0.5f, 1.5f, wall + 1});
    addBox(*scene, {0, 1.5f, wall + 0.5f}, {wall + 1, 1.5f, 0.5f});
    addBox(*scene, {0, 1.5f, -wall - 0.5f}, {wall + 1, 1.5f, 0.5f});
    std::vector<float> block;
    for (int k = 0; k < width; ++k)
        for (int j = 0; j < layers; ++j)
            for (int i = 0; i < width; ++i) {
                // Particles sit at cell centres, half a spacing in from the walls and the floor.
                block.push_back((i + 0.5f) * s - wall);
                block.push_back((j + 0.5f) * s);
                block.push_back((k + 0.5f) * s - wall);
            }
    NxU32 count = width * width * layers;
    Particles particles(count);
    NxFluidDesc desc = demoLikeFluid(count);
    desc.particlesWriteData = particles.writeData();
    // The initial data shares count with the block: 5600 particles.
    desc.initialParticleData.numParticlesPtr = &count;
    desc.initialParticleData.bufferPos = block.data();
    desc.initialParticleData.bufferPosByteStride = 12;
    ASSERT_TRUE(scene->createFluid(desc));
    for (int k = 0; k < 400; ++k)
        ASSERT_TRUE(step(*scene));
    ASSERT_EQ(particles.count, count);

    const double mass = latticeParticleMass(s, h, restDensity);
    const double area = (width * s) * (width * s);
    float top = 0;
    for (NxU32 i = 0; i < count; ++i)
        top = std::max(top, particles.pos[3 * i + 1]);
    int checked = 0;
    double worst = 0;
    for (NxU32 i = 0; i < count; ++i) {
        const NxVec3 p = particles.position(i);
        // Particles within a kernel radius of a wall, the floor or the top are skipped, because
        // their kernel misses neighbours.
        if (std::fabs(p.x) > wall - h || std::fabs(p.z) > wall - h || p.y < h || p.y > top - h)
            continue;
        EXPECT_LT(std::fabs(particles.vel[3 * i + 1]), 0.1f) << "not settled";
        // Pressure at this height carries the weight of everything above it.
        std::size_t above = 0;
        // Counts the particles higher than this one. This is O(n²) over 5600 particles but runs
        // only for the interior sample.
        for (NxU32 j = 0; j < count; ++j)
            above += particles.pos[3 * j + 1] > p.y;
        // The pressure at this height is the weight above divided by the area, g·m·above/area.
        // Setting it equal to stiffness·(ρ − ρ0) gives ρ = ρ0 + g·m·above/(area·stiffness).
        const double predicted = restDensity + g * mass * above / area / stiffness;
        const double error = std::fabs(particles.density[i] - predicted) / predicted;
        worst = std::max(worst, error);
        ++checked;
    }
    // Ensures that the error bound rests on more than a handful of particles.
    EXPECT_GT(checked, 20);
    std::printf("pool: top %.3f, %d interior particles, worst density error %.4f\n", top, checked, worst);
    EXPECT_LT(worst, 0.05) << "worst relative density error of " << checked << " interior particles";
}

} // namespace
