// Invalid descriptors give null and leave the scene intact.
#include <cmath>
#include <functional>

#include "fluid_test_support.h"

using namespace fluidtest;

namespace {

// A labelled change that makes one field of a fluid or emitter descriptor invalid.
struct Case {
    const char* what;
    std::function<void(NxFluidDesc&, NxFluidEmitterDesc&)> spoil;
};

class InvalidDescriptors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Errors the SDK reports are gathered in errors, so each refusal can be checked to have
        // produced a message.
        sdk = makeSdk(&errors);
        scene = makeScene(*sdk);
        addGround(*scene);
    }
    // After any refusal the scene still simulates a healthy fluid.
    void expectSceneStillWorks()
    {
        Particles particles(1000);
        NxFluidDesc desc = demoLikeFluid(1000);
        desc.particlesWriteData = particles.writeData();
        NxFluid* fluid = scene->createFluid(desc);
        ASSERT_TRUE(fluid);
        ASSERT_TRUE(fluid->createEmitter(emitterAt({0, 1, 0}, {0, 1, 0}, 5, 500, 1)));
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(step(*scene));
        // The count is exact, so any change to the scene's simulation left behind by the refusals
        // shows up here.
        EXPECT_EQ(particles.count, 50u);
        // Releasing the fluid brings the scene's fluid count back to what it was.
        scene->releaseFluid(*fluid);
    }
    CollectedErrors errors;
    SdkPtr sdk;
    NxScene* scene = nullptr;
};

TEST_F(InvalidDescriptors, FluidsAndEmittersAreRefused)
{
    const Case cases[] = {
        {"zero maxParticles", [](NxFluidDesc& f, NxFluidEmitterDesc&) { f.maxParticles = 0; }},
        {"negative spacing", [](NxFluidDesc& f, NxFluidEmitterDesc&) { f.restParticlesPerMeter = -7; }},
        {"zero rest density", [](NxFluidDesc& f, NxFluidEmitterDesc&) { f.restDensity = 0; }},
        {"NaN stiffness", [](NxFluidDesc& f, NxFluidEmitterDesc&) { f.stiffness = NAN; }},
        {"infinite viscosity", [](NxFluidDesc& f, NxFluidEmitterDesc&) { f.viscosity = INFINITY; }},
        {"zero kernel radius", [](NxFluidDesc& f, NxFluidEmitterDesc&) { f.kernelRadiusMultiplier = 0; }},
        {"zero packet size", [](NxFluidDesc& f, NxFluidEmitterDesc&) { f.packetSizeMultiplier = 0; }},
        {"hardware flag", [](NxFluidDesc& f, NxFluidEmitterDesc&) { f.flags |= NX_FF_HARDWARE; }},
        {"unknown method", [](NxFluidDesc& f, NxFluidEmitterDesc&) { f.simulationMethod = 7; }},
        {"restitution above one", [](NxFluidDesc& f, NxFluidEmitterDesc&) { f.restitutionForStaticShapes = 1.5f; }},
        {"short position stride", [](NxFluidDesc& f, NxFluidEmitterDesc&) { f.particlesWriteData.bufferPosByteStride = 4; }},
        {"emitter zero size", [](NxFluidDesc&, NxFluidEmitterDesc& e) { e.dimensionX = 0; }},
        {"emitter NaN rate", [](NxFluidDesc&, NxFluidEmitterDesc& e) { e.rate = NAN; }},
        {"emitter negative rate", [](NxFluidDesc&, NxFluidEmitterDesc& e) { e.rate = -5; }},
        {"emitter infinite speed", [](NxFluidDesc&, NxFluidEmitterDesc& e) { e.fluidVelocityMagnitude = INFINITY; }},
        {"emitter unknown shape", [](NxFluidDesc&, NxFluidEmitterDesc& e) { e.shape = 9; }},
        {"emitter pressure type", [](NxFluidDesc&, NxFluidEmitterDesc& e) { e.type = NX_FE_CONSTANT_PRESSURE; }},
        {"emitter scaled pose",
            [](NxFluidDesc&, NxFluidEmitterDesc& e) {
                // Scaling row 0 by 2 makes the pose matrix no longer a pure rotation.
                e.relPose.M.setRow(0, {2, 0, 0});
            }},
        {"emitter NaN position", [](NxFluidDesc&, NxFluidEmitterDesc& e) { e.relPose.t.x = NAN; }},
    };
    // Each case starts from fresh, valid descriptors, so only its one change is tested.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Particles particles(100);
        NxFluidDesc fluidDesc = demoLikeFluid(100);
        fluidDesc.particlesWriteData = particles.writeData();
        NxFluidEmitterDesc emitterDesc = emitterAt({0, 1, 0}, {0, 1, 0}, 5, 100, 1);
        // This is the message count so far; every case must add at least one.
        const std::size_t before = errors.messages.size();
        c.spoil(fluidDesc, emitterDesc);
        NxFluid* fluid = scene->createFluid(fluidDesc);
        // Emitter-only changes still give a valid fluid. Then the emitter must be refused, the
        // fluid must have no emitters, and it is released so no fluids remain.
        if (fluid) {
            EXPECT_EQ(fluid->createEmitter(emitterDesc), nullptr);
            EXPECT_EQ(fluid->getNbEmitters(), 0u);
            scene->releaseFluid(*fluid);
        }
        EXPECT_GT(errors.messages.size(), before);
    }
    EXPECT_EQ(scene->getNbFluids(), 0u);
    expectSceneStillWorks();
}

// A shape descriptor whose type, 42, names no known shape.
struct UnknownShapeDesc : NxShapeDesc {
    UnknownShapeDesc()
        : NxShapeDesc(static_cast<NxShapeType>(42))
    { }
};

TEST_F(InvalidDescriptors, ActorsMaterialsAndCompartmentsAreRefused)
{
    // Every refused actor must leave this count unchanged; it is checked after the last attempt.
    const NxU32 actorsBefore = scene->getNbActors();
    NxSphereShapeDesc sphere;
    // A sphere of radius zero.
    sphere.radius = 0;
    NxActorDesc a1;
    a1.shapes.pushBack(&sphere);
    EXPECT_EQ(scene->createActor(a1), nullptr);

    UnknownShapeDesc unknown;
    NxActorDesc a2;
    a2.shapes.pushBack(&unknown);
    EXPECT_EQ(scene->createActor(a2), nullptr);

    NxBoxShapeDesc box;
    // The negative y extent makes the box invalid.
    box.dimensions = {1, -1, 1};
    NxActorDesc a3;
    a3.shapes.pushBack(&box);
    EXPECT_EQ(scene->createActor(a3), nullptr);

    NxBoxShapeDesc goodBox;
    NxBodyDesc body;
    NxActorDesc a4;
    a4.shapes.pushBack(&goodBox);
    a4.body = &body; // neither mass nor density
    EXPECT_EQ(scene->createActor(a4), nullptr);

    NxPlaneShapeDesc plane;
    NxActorDesc a5;
    a5.shapes.pushBack(&plane);
    a5.body = &body;
    a5.density = 1; // planes cannot move
    EXPECT_EQ(scene->createActor(a5), nullptr);

    NxActorDesc a6; // no shape at all
    EXPECT_EQ(scene->createActor(a6), nullptr);

    NxActorDesc a7;
    a7.shapes.pushBack(&goodBox);
    // An infinite position must be refused even with a valid shape.
    a7.globalPose.t = {0, INFINITY, 0};
    EXPECT_EQ(scene->createActor(a7), nullptr);
    EXPECT_EQ(scene->getNbActors(), actorsBefore);

    NxMaterialDesc material;
    material.restitution = 2;
    // Restitution 2 is out of range, so loadFromDesc must reject it.
    EXPECT_FALSE(scene->getMaterialFromIndex(0)->loadFromDesc(material));
    const NxSpringDesc spring;
    material.restitution = 0.5f;
    material.spring = &spring;
    // A restitution in range must still be rejected once a spring is attached.
    EXPECT_FALSE(scene->getMaterialFromIndex(0)->loadFromDesc(material));
    // Only the material at index 0 exists.
    EXPECT_EQ(scene->getMaterialFromIndex(1), nullptr);

    NxCompartmentDesc compartment;
    compartment.type = NX_SCT_RIGIDBODY;
    // Each of these three compartments breaks one condition: the rigid-body type, a device other
    // than the CPU, and a zero time scale.
    EXPECT_EQ(scene->createCompartment(compartment), nullptr);
    compartment.type = NX_SCT_FLUID;
    compartment.deviceCode = 0; // a GPU
    EXPECT_EQ(scene->createCompartment(compartment), nullptr);
    compartment.deviceCode = NX_DC_CPU;
    compartment.timeScale = 0;
    EXPECT_EQ(scene->createCompartment(compartment), nullptr);

    NxSceneDesc sceneDesc;
    sceneDesc.gravity = {0, NAN, 0};
    // A scene with NaN gravity is refused, and the existing scene must keep simulating afterwards.
    EXPECT_EQ(sdk->createScene(sceneDesc), nullptr);
    expectSceneStillWorks();
}

} // namespace
