// SDK start-up with its version fall-back.
#include "physics/physx_startup.h"

#include "core/message_boxes.h"
#include "core/startup_options.h"
#include "engine/trace_mgr.h"
#include "physics/physx_scenes.h"

namespace physics {

namespace {

constexpr const char* kApplicationId = "7c2f9e41-3b8a-4d5e-a1c6-0f9b2e7d4a83";

Murvane_nsp::mvTraceMgr& trace() { return *Murvane_nsp::mvTraceMgr::getInstance(); }

// Both the hardware check and startPhysX start from this descriptor; startPhysX then replaces
// flags and gpuHeapSize.
NxPhysicsSDKDesc baseSdkDescriptor()
{
    NxPhysicsSDKDesc desc;
    desc.hwPageSize = 65536;
    desc.hwPageMax = 256;
    desc.hwConvexMax = 2048;
    desc.cookerThreadMask = 0;
    desc.flags = 2;
    desc.gpuHeapSize = 32;
    desc.meshCacheSize = 0xFFFFFFFFu;
    return desc;
}

} // namespace

unsigned checkPhysXHardware()
{
    trace().logTrace(Murvane_nsp::MV_TRACE_INFO, "Checking NVIDIA PhysX hardware...");
    // Always asks for 2.8.4 with the base descriptor. The SDK lives only long enough to count
    // processors and is released before the count is returned.
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(physxVersionWord(2, 8, 4), nullptr, nullptr, baseSdkDescriptor(), nullptr, kApplicationId);
    if (!sdk) {
        trace().logTrace(Murvane_nsp::MV_TRACE_INFO,
            "NVIDIA PhysX initialization failed. Could not start NVIDIA PhysX Engine version %d.%d.%d", 2, 8, 4);
        return 0;
    }
    trace().logTrace(Murvane_nsp::MV_TRACE_INFO, "NVIDIA PhysX engine version %d.%d.%d successfully started.", 2, 8, 4);
    const unsigned count = sdk->getNbPPUs();
    trace().logTrace(Murvane_nsp::MV_TRACE_INFO, "NVIDIA PhysX engine - found %d PhysX GPU(s).", static_cast<int>(count));
    sdk->release();
    return count;
}

bool startPhysX(PhysicsWorld& world, const core::StartupOptions& options, int major, int minor, int patch)
{
    // A running SDK makes the call a no-op that returns true, so sdkVersion keeps the first
    // started version.
    if (world.sdk)
        return true;
    // A single -1 replaces all three parts, so (2, -1, 3) starts 2.8.4.
    if (major == -1 || minor == -1 || patch == -1)
        major = 2, minor = 8, patch = 4;
    // Stored before the attempt, so after a failure sdkVersion names the version that failed.
    world.sdkVersion[0] = major;
    world.sdkVersion[1] = minor;
    world.sdkVersion[2] = patch;

    NxPhysicsSDKDesc desc = baseSdkDescriptor();
    desc.flags = options.physx_cpu ? 3 : 2;
    // n2o_physx_gpu_mem overrides physx_gpu_heap_size with 512; otherwise the option's value is
    // passed through as it stands.
    if (options.n2o_physx_gpu_mem) {
        desc.gpuHeapSize = 512;
        trace().logTrace(Murvane_nsp::MV_TRACE_INFO, "NVIDIA PhysX engine init - gpuHeapSize=512MB");
    } else {
        desc.gpuHeapSize = static_cast<NxU32>(options.physx_gpu_heap_size);
        trace().logTrace(Murvane_nsp::MV_TRACE_INFO, "NVIDIA PhysX engine init - gpuHeapSize=%dMB", options.physx_gpu_heap_size);
    }

    world.sdk = NxCreatePhysicsSDK(physxVersionWord(major, minor, patch), nullptr, nullptr, desc, nullptr, kApplicationId);
    if (!world.sdk) {
        trace().logTrace(Murvane_nsp::MV_TRACE_ERROR,
            "NVIDIA PhysX initialization failed. Could not start NVIDIA PhysX Engine version %d.%d.%d", major, minor, patch);
        return false;
    }
    // Both values are read from the running SDK: ppuCount from the processor count and
    // hardwarePresent from the hardware version.
    world.ppuCount = world.sdk->getNbPPUs();
    trace().logTrace(Murvane_nsp::MV_TRACE_INFO, "NVIDIA PhysX engine - # of PPUs detected: %d", static_cast<int>(world.ppuCount));
    world.hardwarePresent = world.sdk->getHWVersion() != NX_HW_VERSION_NONE;
    // Published so that createPhysXScene can decide on a hardware scene.
    physicsStatus().physxHardwarePresent = world.hardwarePresent;
    trace().logTrace(Murvane_nsp::MV_TRACE_INFO,
        world.hardwarePresent ? "NVIDIA PhysX: PhysX hardware detected (NX_HW_VERSION_ATHENA_1_0)."
                              : "NVIDIA PhysX: PhysX hardware not detected (NX_HW_VERSION_NONE).");

    // Set once per SDK, after it starts and before any scene is created from it.
    setDemoSdkParameters(*world.sdk);

    trace().logTrace(Murvane_nsp::MV_TRACE_INFO, "NVIDIA PhysX engine version %d.%d.%d successfully started.", major, minor, patch);
    return true;
}

bool startPhysXWithFallback(PhysicsWorld& world, const core::StartupOptions& options)
{
    // Tries 2.8.4, 2.8.3, 2.8.2 and 2.8.1 in that order and stops at the first that starts; each
    // failure logs its own error inside startPhysX.
    for (int patch = 4; patch >= 1; --patch) {
        if (startPhysX(world, options, 2, 8, patch))
            return true;
    }
    core::showErrorBox("PhysX Engine 2.8.%d initialization failed. Verify your PhysX driver.", 1);
    return false;
}

bool stopPhysX(PhysicsWorld& world)
{
    // A second call finds sdk null and still returns true, so stopping twice is harmless.
    if (world.sdk) {
        world.sdk->release();
        world.sdk = nullptr;
        trace().logTrace(Murvane_nsp::MV_TRACE_INFO, "NVIDIA PhysX shutdown ok.");
    }
    return true;
}

} // namespace physics
