// The SDK object: version check, global parameters, the worker pool shared by every scene, and
// the scenes it owns.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <tbb/task_arena.h>

#include "fluidsdk/error_report.h"
#include "fluidsdk/fluid_sdk.h"
#include "fluidsdk/sph_passes.h"

namespace fluidsdk {

class Scene;

class PhysicsSdk final : public NxPhysicsSDK {
public:
    PhysicsSdk(const NxPhysicsSDKDesc& desc, NxUserOutputStream* output);

    NxU32 getNbPPUs() const override { return 0; }
    NxHWVersion getHWVersion() const override { return NX_HW_VERSION_NONE; }
    bool setParameter(NxParameter parameter, NxReal value) override;
    NxReal getParameter(NxParameter parameter) const override;
    NxScene* createScene(const NxSceneDesc& desc) override;
    void releaseScene(NxScene& scene) override;
    void release() override;

    // The build of the SPH passes every fluid of this SDK runs.
    const SphKernelSet& sphKernels() const { return sphKernels_; }

private:
    ~PhysicsSdk() override;
    static int parameterSlot(NxParameter parameter);

    ErrorReport report_;
    tbb::task_arena pool_;
    const SphKernelSet& sphKernels_;
    std::atomic<float> parameters_[5];
    std::mutex scenesMutex_;
    std::vector<std::unique_ptr<Scene>> scenes_;
};

} // namespace fluidsdk
