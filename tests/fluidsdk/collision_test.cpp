// Particles keep the collision distance from every shape at any speed; rigid bodies rest.
#include <cmath>

#include "fluid_test_support.h"

using namespace fluidtest;

namespace {

constexpr float kSpacing = 1.0f / 7.0f;
// This is about 0.0171, the gap particles must keep from every surface.
constexpr float kCollisionDistance = 0.12f * kSpacing;

float boxDistance(NxVec3 p, NxVec3 centre, NxVec3 half)
{
    const NxVec3 d {std::fabs(p.x - centre.x) - half.x, std::fabs(p.y - centre.y) - half.y, std::fabs(p.z - centre.z) - half.z};
    const NxVec3 outside {std::max(d.x, 0.0f), std::max(d.y, 0.0f), std::max(d.z, 0.0f)};
    return outside.magnitude() + std::min(std::max(d.x, std::max(d.y, d.z)), 0.0f);
}

TEST(FluidCollision, NoParticleEntersAShapeAtAnySpeed)
{
    for (const float speed : {5.0f, 100.0f, 400.0f}) {
        SCOPED_TRACE(speed);
        // Each speed gets a fresh SDK and scene, so nothing carries over between runs.
        SdkPtr sdk = makeSdk();
        NxScene* scene = makeScene(*sdk);
        addGround(*scene);
        const NxVec3 sphereCentre {0, 2, 3};
        const NxVec3 boxCentre {0, 1, -3}, boxHalf {1, 1, 0.1f}; // a thin wall
        addSphere(*scene, sphereCentre, 1.0f);
        addBox(*scene, boxCentre, boxHalf);
        Particles particles(6000);
        NxFluidDesc desc = demoLikeFluid(6000);
        desc.particlesWriteData = particles.writeData();
        NxFluid* fluid = scene->createFluid(desc);
        ASSERT_TRUE(fluid->createEmitter(emitterAt({0, 2, 0}, {0, 0, 1}, speed, 1500, 3)));
        ASSERT_TRUE(fluid->createEmitter(emitterAt({0, 1, 0}, {0, 0, -1}, speed, 1500, 3)));
        ASSERT_TRUE(fluid->createEmitter(emitterAt({2, 3, 0}, {0, -1, 0}, speed, 1500, 3)));
        // Previous position of each particle by id: no step may carry one through the wall.
        std::vector<NxVec3> previous(6000, NxVec3 {0, -1, 0});
        for (int k = 0; k < 120; ++k) {
            ASSERT_TRUE(step(*scene));
            std::vector<NxVec3> now(6000, NxVec3 {0, -1, 0});
            for (NxU32 i = 0; i < particles.count; ++i) {
                const NxVec3 p = particles.position(i);
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                // The 0.999 factor allows for float rounding when a particle sits exactly at the
                // collision distance above the ground.
                ASSERT_GE(p.y, kCollisionDistance * 0.999f) << "below the ground, step " << k;
                ASSERT_GE((p - sphereCentre).magnitude(), 1.0f - kCollisionDistance) << "in the sphere, step " << k;
                ASSERT_GE(boxDistance(p, boxCentre, boxHalf), -kCollisionDistance) << "in the box, step " << k;
                // The lookup uses the particle's id rather than its slot i, so it follows the same
                // particle from one step to the next.
                const NxVec3 before = previous[particles.ids[i]];
                // A crossing means the particle went from one side of the wall's centre plane, z =
                // -3, to the other within one step.
                const bool crossed = (before.z > boxCentre.z) != (p.z > boxCentre.z);
                // The check is limited to paths within the wall's extent, |x| < 1 and below its
                // top at y = 2, so passing round or over the wall is allowed.
                const bool besideWall = std::fabs(before.x) < 1 && std::fabs(p.x) < 1 && before.y > 0 && before.y < 2 && p.y < 2;
                ASSERT_FALSE(crossed && besideWall) << "through the wall, step " << k;
                now[particles.ids[i]] = p;
            }
            // The buffer is rebuilt each step, so ids no longer reported fall back to the
            // below-ground start value.
            previous = now;
        }
        EXPECT_EQ(stat(*scene, "NumParticlesLost"), 0);
    }
}

TEST(FluidCollision, AParticleOnABoxLeavesItWhenMovingAway)
{
    // Exactly on the box's top grown by the collision distance (as a push-out leaves it), rising.
    SdkPtr sdk = makeSdk();
    // Zero gravity leaves the particle rising at 2 for the whole step.
    NxScene* scene = makeScene(*sdk, 0, {0, 0, 0});
    addBox(*scene, {0, 0, 0}, {1, 1, 1});
    // This is the same 0.12 / 7 offset as kCollisionDistance, computed in double and rounded to
    // float once.
    const float surface = 1.0f + static_cast<float>(0.12f * (1.0 / 7.0));
    float start[3] = {0.25f, surface, -0.5f}, velocity[3] = {0, 2, 0};
    NxU32 count = 1;
    Particles particles(1);
    NxFluidDesc desc = demoLikeFluid(1);
    desc.particlesWriteData = particles.writeData();
    desc.initialParticleData.numParticlesPtr = &count;
    desc.initialParticleData.bufferPos = start;
    desc.initialParticleData.bufferPosByteStride = 12;
    desc.initialParticleData.bufferVel = velocity;
    desc.initialParticleData.bufferVelByteStride = 12;
    ASSERT_TRUE(scene->createFluid(desc));
    ASSERT_TRUE(step(*scene));
    ASSERT_EQ(particles.count, 1u);
    // Free flight would rise 2 * kStep in one step. Requiring at least half of that allows some
    // damping, but fails if contact held the particle at the surface.
    EXPECT_GT(particles.position(0).y, surface + 0.5f * 2 * kStep);
    EXPECT_EQ(particles.flags[0], 0u) << "no contact while leaving";
}

TEST(RigidBodies, ADroppedBoxRestsOnTheGroundWithoutSinkingOrJitter)
{
    SdkPtr sdk = makeSdk();
    sdk->setParameter(NX_SKIN_WIDTH, 0.01f);
    NxScene* scene = makeScene(*sdk);
    addGround(*scene);
    NxActor* box = addBox(*scene, {0, 5.0f, -4}, {1, 4, 1}, 2.0f);
    // The last argument makes this box kinematic, as read back below; it must never move from its
    // start.
    NxActor* carrier = addBox(*scene, {15, 0.5f, 0}, {0.25f, 0.5f, 0.25f}, 2.0f, true);
    ASSERT_TRUE(box && carrier);
    // Density 2 times the box volume of 2 x 8 x 2 gives a mass of 32.
    EXPECT_NEAR(box->getMass(), 2.0f * 2 * 8 * 2, 1e-3f);
    float lowest = 10;
    for (int k = 0; k < 150; ++k) {
        ASSERT_TRUE(step(*scene));
        lowest = std::min(lowest, box->getGlobalPosition().y);
    }
    const NxVec3 settled = box->getGlobalPosition();
    // With half-height 4, the box rests with its centre at y = 4; it starts 1 m higher and falls
    // onto the ground.
    EXPECT_NEAR(settled.y, 4.0f, 0.015f);
    // The lowest height during the fall may dip at most 0.05 below rest, which bounds sinking on
    // impact.
    EXPECT_GT(lowest, 4.0f - 0.05f);
    for (int k = 0; k < 100; ++k) {
        ASSERT_TRUE(step(*scene));
        // Once settled, the box must stay within 1e-4 in x and y over 100 further steps.
        EXPECT_NEAR(box->getGlobalPosition().y, settled.y, 1e-4f);
        EXPECT_NEAR(box->getGlobalPosition().x, settled.x, 1e-4f);
    }
    EXPECT_LT(box->getLinearVelocity().magnitude(), 1e-3f);
    EXPECT_EQ(carrier->getGlobalPosition(), (NxVec3 {15, 0.5f, 0}));
    EXPECT_TRUE(carrier->readBodyFlag(NX_BF_KINEMATIC));
}

TEST(RigidBodies, ABoxStartingOnTheGroundStaysPut)
{
    SdkPtr sdk = makeSdk();
    NxScene* scene = makeScene(*sdk);
    addGround(*scene);
    NxActor* pillar = addBox(*scene, {0, 4, -4}, {1, 4, 1}, 2.0f);
    for (int k = 0; k < 200; ++k)
        ASSERT_TRUE(step(*scene));
    // Element y of rotation row 1 stays near 1 only if the pillar has not tipped.
    EXPECT_NEAR(pillar->getGlobalPosition().y, 4.0f, 0.012f);
    EXPECT_NEAR(pillar->getGlobalPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(pillar->getGlobalPose().M.row[1].y, 1.0f, 1e-4f);
}

} // namespace
