// The SDK's parameters, the scene layout and scene creation with the
// hardware-to-software retry.
#include "physics/physx_scenes.h"

#include "core/startup_options.h"
#include "engine/trace_mgr.h"
#include "physics/scene_description.h"

namespace physics {

namespace {

// Each call fetches the trace manager's singleton again, so the warnings and errors below need no
// stored pointer.
Murvane_nsp::mvTraceMgr& trace() { return *Murvane_nsp::mvTraceMgr::getInstance(); }

} // namespace

PhysicsStatus& physicsStatus()
{
    // A function-local static, so every caller in the process shares one set of flags, built on
    // first use.
    static PhysicsStatus status;
    return status;
}

void setDemoSdkParameters(NxPhysicsSDK& sdk)
{
    sdk.setParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, 0.0225f);
    sdk.setParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED, 0.0196f);
    sdk.setParameter(NX_SKIN_WIDTH, 0.01f);
    sdk.setParameter(NX_CONTINUOUS_CD, 1.0f);
    sdk.setParameter(NX_CCD_EPSILON, 0.01f);
}

unsigned fluidEmitterCount(const core::StartupOptions& options)
{
    const int requested = options.num_fluid_emitters;
    // Out-of-range requests are clamped with a warning: 0 or -3 gives 1, 100 gives
    // kMaxFluidEmitters (64), and 12 stays 12.
    if (requested < 1) {
        trace().logTrace(Murvane_nsp::MV_TRACE_WARNING, "num_fluid_emitters=%d: using 1 emitter", requested);
        return 1;
    }
    if (requested > static_cast<int>(kMaxFluidEmitters)) {
        trace().logTrace(Murvane_nsp::MV_TRACE_WARNING,
            "num_fluid_emitters=%d: at most %u emitters fit in memory (about 18 MB each); using %u", requested, kMaxFluidEmitters,
            kMaxFluidEmitters);
        return kMaxFluidEmitters;
    }
    return static_cast<unsigned>(requested);
}

SceneLayout decideSceneLayout(unsigned ppuCount, bool hardwarePresent, const core::StartupOptions& options)
{
    const unsigned emitters = fluidEmitterCount(options);
    // Without PPUs and without hardware, each emitter gets its own scene with one fluid and one
    // emitter, and the compartment pool gets one entry per emitter only when multithreaded_physx
    // is set. With hardware, one scene holds either one fluid per emitter or one fluid carrying
    // every emitter. For 8 emitters: no hardware gives {8, 1, 1, 8 or 0}; hardware with
    // oneEmitterPerFluid gives {1, 8, 1, 0}.
    if (ppuCount == 0 && !hardwarePresent)
        return {emitters, 1, 1, options.multithreaded_physx ? emitters : 0};
    if (options.oneEmitterPerFluid)
        return {1, emitters, 1, 0};
    return {1, 1, emitters, 0};
}

NxScene* createPhysXScene(PhysicsWorld& world, const core::StartupOptions& options)
{
    if (!world.sdk)
        return nullptr;
    NxSceneDesc desc;
    desc.gravity = NxVec3(0, -14.8f, 0);
    desc.flags = 0;
    if (options.multicore_cpu_physx)
        desc.flags = 0x4C;
    // Checked after multicore_cpu_physx, so multithreaded_physx overrides the flags chosen there.
    if (options.multithreaded_physx)
        desc.flags = options.threadPerScene ? 0x40 : 0x4C;
    // Hardware is used only when the run does not force the CPU and the SDK start found hardware.
    const bool hardware = !options.physx_cpu && physicsStatus().physxHardwarePresent;
    desc.simType = hardware ? NX_SIMULATION_HW : NX_SIMULATION_SW;

    NxScene* scene = world.sdk->createScene(desc);
    bool onHardware = hardware;
    // A scene refused on hardware is retried once in software. If that also fails, null is
    // returned here without the error log below.
    if (!scene && hardware) {
        desc.simType = NX_SIMULATION_SW;
        onHardware = false;
        scene = world.sdk->createScene(desc);
        if (!scene)
            return nullptr;
    }
    if (!scene) {
        trace().logTrace(Murvane_nsp::MV_TRACE_ERROR, "NVIDIA PhysX: could not create PhysX scene!");
        return nullptr;
    }
    // Records where the most recently created scene runs; with several scenes the last call
    // decides.
    physicsStatus().sceneOnHardware = onHardware;

    scene->getMaterialFromIndex(0)->loadFromDesc(demoMaterialDesc());
    // These timings hold only until stepping starts, because the stepping code in
    // simulation_threads.cpp sets its own timing before every step.
    scene->setTiming(0.004f, 4, NX_TIMESTEP_FIXED);
    return scene;
}

bool releasePhysXScene(PhysicsWorld& world, NxScene* scene)
{
    // Returns false, doing nothing, when there is no SDK or no scene.
    if (!world.sdk || !scene)
        return false;
    world.sdk->releaseScene(*scene);
    return true;
}

} // namespace physics
