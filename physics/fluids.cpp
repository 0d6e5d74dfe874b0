// Fluid slots, emitters and the scene creation loop.
#include "physics/fluids.h"

#include "core/startup_options.h"
#include "engine/trace_mgr.h"
#include "physics/colliders.h"
#include "physics/physx_scenes.h"
#include "physics/scene_description.h"

#include <algorithm>
#include <cmath>

namespace physics {

namespace {

// Used to convert the carriers' degree angles to radians.
constexpr double kPi = 3.14159265358979323846;

Murvane_nsp::mvTraceMgr& trace() { return *Murvane_nsp::mvTraceMgr::getInstance(); }

// Hands out the scene's compartments round robin, creating each on first use. With a pool of 2,
// successive fluids get entries 0, 1, 0. An empty pool gives null, so the fluid has no
// compartment. An entry whose creation failed stays null and is tried again on its next turn.
NxCompartment* nextCompartment(PhysicsWorld& world, PhysicsSceneSlot& slot)
{
    const unsigned pool = world.layout.compartmentPoolSize;
    if (pool == 0)
        return nullptr;
    if (slot.compartments.empty())
        slot.compartments.assign(pool, nullptr);
    if (slot.nextCompartment >= pool)
        slot.nextCompartment = 0;
    NxCompartment*& entry = slot.compartments[slot.nextCompartment];
    if (!entry)
        entry = slot.scene->createCompartment(demoFluidCompartmentDesc());
    ++slot.nextCompartment;
    return entry;
}

// Fills every fluid entry. A fluid that fails is released to null, and the warning reports how
// many fluids had been created so far. Emitter arrays are sized only for fluids that exist.
void createSceneFluids(PhysicsWorld& world, PhysicsSceneSlot& slot, const core::StartupOptions& options, unsigned& fluidsCreated)
{
    slot.fluidCount = world.layout.fluidsPerScene;
    slot.fluids.resize(slot.fluidCount);
    for (auto& entry : slot.fluids) {
        entry = std::make_unique<FluidSlot>();
        if (!addFluid(world, slot, *entry, static_cast<unsigned>(options.maxParticlesPerFluid), false, options)) {
            releaseFluidSlot(slot.scene, entry);
            trace().logTrace(Murvane_nsp::MV_TRACE_WARNING, "PhysX fluid: could not create fluid %d", static_cast<int>(fluidsCreated));
            continue;
        }
        ++fluidsCreated;
        entry->emitterCount = world.layout.emittersPerFluid;
        entry->emitters.assign(entry->emitterCount, nullptr);
    }
}

} // namespace

// Without a particle count, the fixed rate option is used. Otherwise each emitter's share is
// spread over the lifetime. For example, 64000 particles over 8 emitters with lifetime 4 gives
// 8000 / 4 = 2000 per second, under the cap of 16250.
unsigned emitterRate(const core::StartupOptions& options, unsigned totalEmitters)
{
    if (!options.use_particle_count)
        return static_cast<unsigned>(options.xtreme_burning ? options.particles_rate_xtreme : options.particles_rate);
    const unsigned perEmitter = totalEmitters == 0 ? 0 : static_cast<unsigned>(options.particleCount) / totalEmitters;
    const double lifetime = options.particles_lifetime;
    // This test also treats NaN as no lifetime.
    if (!(lifetime > 0.0)) // particles that never die need no budget per second
        return std::min(perEmitter, 65000u);
    const double reciprocal = 1.0 / lifetime;
    const auto rate = static_cast<unsigned>(perEmitter * reciprocal);
    const auto cap = static_cast<unsigned>(65000 * reciprocal);
    return std::min(rate, cap);
}

float particleLifetime(const core::StartupOptions& options)
{
    if (options.particles_lifetime >= 0.0f)
        return options.particles_lifetime;
    trace().logTrace(Murvane_nsp::MV_TRACE_WARNING, "particles_lifetime=%.2f is negative: particles live until the fluid is full (0)",
        static_cast<double>(options.particles_lifetime));
    return 0.0f;
}

// Divides by 100 first, so 12345 becomes 123 x 90 = 11070, or 123 x 98 = 12054 in a preset run.
unsigned expectedParticleCount(unsigned expectedSum, bool presetRun) { return expectedSum / 100 * (presetRun ? 98 : 90); }

bool addFluid(PhysicsWorld& world, PhysicsSceneSlot& sceneSlot, FluidSlot& slot, unsigned maxParticles, bool withCollisionNormals,
    const core::StartupOptions& options)
{
    DemoFluidValues values;
    values.maxParticles = maxParticles;
    values.useSph = options.useSph != 0;
    NxFluidDesc desc = demoFluidDesc(values);
    desc.flags = NX_FF_VISUALIZATION | NX_FF_ENABLED | NX_FF_HARDWARE;
    // The hardware flag is removed when no PhysX hardware is present or the CPU is forced.
    if (!physicsStatus().physxHardwarePresent || options.physx_cpu)
        desc.flags &= ~NxU32 {NX_FF_HARDWARE};

    slot.maxParticles = maxParticles;
    // The slot owns the buffers before writeData hands out their addresses. The render copies hold
    // three floats per particle.
    slot.buffers = FluidBuffers(maxParticles, withCollisionNormals);
    slot.renderPositions = AlignedBuffer<float>(maxParticles * 3);
    slot.renderLifetimes = AlignedBuffer<float>(maxParticles * 3);
    desc.particlesWriteData = slot.buffers.writeData();
    desc.compartment = nextCompartment(world, sceneSlot);

    slot.fluid = sceneSlot.scene->createFluid(desc);
    // A failed fluid leaves its buffers in the slot for the caller to release.
    if (!slot.fluid) {
        trace().logTrace(Murvane_nsp::MV_TRACE_ERROR, "NVIDIA PhysX: fluid creation failed.");
        return false;
    }
    return true;
}

bool addFluidEmitter(
    FluidSlot& slot, unsigned index, float lifetime, NxActor& carrier, float angle, NxU32 seed, const core::StartupOptions& options)
{
    DemoEmitterValues values;
    values.randomSeed = seed;
    values.size = options.physx_fluid_emitter_size;
    values.velocity = options.physx_fluid_velocity;
    values.rate = static_cast<float>(slot.rate);
    values.lifetime = lifetime;
    // The carrier's first shape is the emitter's frame. slot.rate must already be set, and
    // emitters must have more than index entries.
    NxFluidEmitter* emitter = slot.fluid->createEmitter(demoEmitterDesc(values, carrier.getShapes()[0], angle));
    if (!emitter) {
        trace().logTrace(Murvane_nsp::MV_TRACE_ERROR, "NVIDIA PhysX: fluid emitter creation failed.");
        return false;
    }
    slot.emitters[index] = emitter;
    return true;
}

// Nulls each entry, so a second call releases nothing again. Returns false for a null slot or an
// empty emitter list.
bool releaseFluidEmitters(FluidSlot* slot)
{
    if (!slot || slot->emitters.empty())
        return false;
    for (NxFluidEmitter*& emitter : slot->emitters) {
        if (emitter)
            slot->fluid->releaseEmitter(*emitter);
        emitter = nullptr;
    }
    return true;
}

// Resetting the unique_ptr leaves a null entry in the scene's fluid list.
bool releaseFluidSlot(NxScene* scene, std::unique_ptr<FluidSlot>& slot)
{
    if (!scene || !slot)
        return false;
    if (slot->fluid)
        scene->releaseFluid(*slot->fluid);
    slot.reset();
    return true;
}

void createPhysicsScenes(PhysicsWorld& world, const core::StartupOptions& options, const DemoSceneDescription& description)
{
    world.layout = decideSceneLayout(world.ppuCount, world.hardwarePresent, options);
    const SceneLayout& layout = world.layout;
    const unsigned totalEmitters = layout.fluidsPerScene * layout.sceneCount * layout.emittersPerFluid;
    // Spreads the carriers evenly around the circle. With 8 emitters they sit 45 degrees apart, at
    // 0, 45 and so on up to 315. The angle carries on across scenes and advances only for emitters
    // of fluids that were created.
    const double step = totalEmitters ? 360.0 / totalEmitters : 0.0;
    const float lifetime = particleLifetime(options);
    double angle = 0.0;
    unsigned expected = 0;
    unsigned fluidsCreated = 0;

    for (unsigned s = 0; s < layout.sceneCount; ++s) {
        NxScene* scene = createPhysXScene(world, options);
        // Stops at the first scene that cannot be made. The count of scenes actually built
        // replaces the planned count further down.
        if (!scene)
            break;
        auto slot = std::make_unique<PhysicsSceneSlot>();
        slot->scene = scene;
        createSceneFluids(world, *slot, options, fluidsCreated);
        DemoSceneObjects colliders;
        createDemoColliders(*scene, description, colliders);

        for (auto& fluid : slot->fluids) {
            if (!fluid)
                continue;
            for (unsigned k = 0; k < fluid->emitterCount; ++k) {
                const double theta = angle * kPi / 180.0;
                angle += step;
                const NxVec3 position = carrierPosition(description, static_cast<float>(theta));
                world.carriers.push_back({static_cast<float>(theta), position});
                NxActor* carrier = createBoxActor(*scene, position, description.carrierSize, description.carrierDensity, true);
                const unsigned rate = emitterRate(options, totalEmitters);
                physicsStatus().emitterRate = rate;
                fluid->rate = rate;
                // Adds rate x lifetime for every emitter, truncating each time; rate 2000 with
                // lifetime 4 adds 8000. This happens even when the carrier was not made, and
                // lifetime 0 adds nothing.
                expected = static_cast<unsigned>(expected + static_cast<double>(rate) * lifetime);
                fluid->lifetime = lifetime;
                if (carrier)
                    addFluidEmitter(
                        *fluid, k, lifetime, *carrier, static_cast<float>(theta), static_cast<NxU32>(world.carriers.size()), options);
            }
        }
        world.sceneSlots.push_back(std::move(slot));
    }
    world.layout.sceneCount = static_cast<unsigned>(world.sceneSlots.size());
    world.expectedParticleCount = expectedParticleCount(expected, options.presetRun != 0);
}

// Releases in order: emitters before their fluid, and fluids before their scene.
void releasePhysicsScenes(PhysicsWorld& world)
{
    for (auto& slot : world.sceneSlots) {
        for (auto& fluid : slot->fluids) {
            releaseFluidEmitters(fluid.get());
            releaseFluidSlot(slot->scene, fluid);
        }
        releasePhysXScene(world, slot->scene);
    }
    world.sceneSlots.clear();
    world.carriers.clear();
}

} // namespace physics
