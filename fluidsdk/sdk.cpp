// SDK creation (version check), global parameters and scene ownership.
#include "fluidsdk/sdk.h"

#include <algorithm>
#include <cmath>

#include "fluidsdk/descriptor_checks.h"
#include "fluidsdk/scene.h"
#include "fluidsdk/sph_accelerations.h"

namespace fluidsdk {

namespace {

// Slot k of kParameters is stored in parameters_[k] and starts from kParameterDefaults[k], so the
// two tables must keep the same order. Their length of 5 also sizes parameters_ and the
// constructor's loop.
constexpr NxParameter kParameters[5]
    = {NX_SKIN_WIDTH, NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, NX_DEFAULT_SLEEP_ANG_VEL_SQUARED, NX_CONTINUOUS_CD, NX_CCD_EPSILON};
constexpr float kParameterDefaults[5] = {0.025f, 0.0225f, 0.0196f, 0.0f, 0.01f};

// Only these four exact codes pass, and any other value fails creation with NXCE_WRONG_VERSION.
// For example, 0x02080300 passes and is printed as 2.8.3 by the shifts in NxCreatePhysicsSDK.
bool servedVersion(NxU32 version)
{
    return version == 0x02080100u || version == 0x02080200u || version == 0x02080300u || version == 0x02080400u;
}

} // namespace

// A zero workerThreadCount leaves the arena's thread count to TBB. portableResults selects the
// build that gives the same bits on every x86-64 processor; otherwise the widest build this
// processor runs is used. Every scene shares this arena and this kernel set.
PhysicsSdk::PhysicsSdk(const NxPhysicsSDKDesc& desc, NxUserOutputStream* output)
    : report_(output)
    , pool_(desc.workerThreadCount == 0 ? tbb::task_arena::automatic : static_cast<int>(desc.workerThreadCount))
    , sphKernels_(desc.portableResults ? portableSphKernels() : fluidsdk::sphKernels())
{
    for (int i = 0; i < 5; ++i)
        parameters_[i] = kParameterDefaults[i];
}

PhysicsSdk::~PhysicsSdk() = default;

// A linear search of the five-entry table gives the index into parameters_, or -1 for a parameter
// this SDK does not keep.
int PhysicsSdk::parameterSlot(NxParameter parameter)
{
    const auto* it = std::find(std::begin(kParameters), std::end(kParameters), parameter);
    return it == std::end(kParameters) ? -1 : static_cast<int>(it - std::begin(kParameters));
}

bool PhysicsSdk::setParameter(NxParameter parameter, NxReal value)
{
    const int slot = parameterSlot(parameter);
    if (slot < 0) {
        report_.refuse("setParameter: unknown parameter %d", static_cast<int>(parameter));
        return false;
    }
    // NaN, infinities and negatives are refused, and the stored value is left unchanged. Zero is
    // accepted.
    if (!std::isfinite(value) || value < 0) {
        report_.refuse("setParameter: parameter %d needs a finite value, not negative", static_cast<int>(parameter));
        return false;
    }
    parameters_[slot] = value;
    return true;
}

// An unknown parameter reads as 0 without a report. The atomic load lets reads run alongside
// setParameter on another thread.
NxReal PhysicsSdk::getParameter(NxParameter parameter) const
{
    const int slot = parameterSlot(parameter);
    return slot < 0 ? 0.0f : parameters_[slot].load();
}

NxScene* PhysicsSdk::createScene(const NxSceneDesc& desc)
{
    // checkSceneDesc reports an invalid descriptor; the result is null and no scene is kept.
    if (!checkSceneDesc(desc, report_))
        return nullptr;
    std::lock_guard lock(scenesMutex_);
    // scenes_ owns the scene, and the caller gets a raw pointer that is valid until releaseScene
    // or release.
    scenes_.push_back(std::make_unique<Scene>(*this, desc, report_, pool_));
    return scenes_.back().get();
}

void PhysicsSdk::releaseScene(NxScene& scene)
{
    std::unique_ptr<Scene> released;
    {
        std::lock_guard lock(scenesMutex_);
        // The match is by address, so a scene of another SDK is refused and left untouched.
        const auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
        if (it == scenes_.end()) {
            report_.refuse("releaseScene: the scene does not belong to this SDK");
            return;
        }
        // The owner is moved out before erasing, so the scene is destroyed when released goes out
        // of scope after the lock is dropped. Its wait for a running step then does not block
        // other threads' createScene or releaseScene.
        released = std::move(*it);
        scenes_.erase(it);
    }
    // Destroyed outside the lock: it first waits for a step that may still run.
}

void PhysicsSdk::release()
{
    // Scenes go first; each waits for its running step.
    scenes_.clear();
    // The destructor is private, so this is how the SDK is destroyed; the object must not be used
    // after release.
    delete this;
}

} // namespace fluidsdk

NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator, NxUserOutputStream* outputStream,
    const NxPhysicsSDKDesc& desc, NxSDKCreateError* errorCode, const char* /*applicationId*/)
{
    const fluidsdk::ErrorReport report(outputStream);
    NxSDKCreateError error = NXCE_NO_ERROR;
    // The first failing check sets the error, in this order: version, then allocator, then
    // descriptor.
    if (!fluidsdk::servedVersion(sdkVersion)) {
        report.refuse("NxCreatePhysicsSDK: version %u.%u.%u is not served (2.8.1 to 2.8.4 are)", sdkVersion >> 24,
            (sdkVersion >> 16) & 0xFF, (sdkVersion >> 8) & 0xFF);
        error = NXCE_WRONG_VERSION;
    } else if (allocator) {
        report.refuse("NxCreatePhysicsSDK: custom allocators are not supported; pass null");
        error = NXCE_ALLOCATOR_UNSUPPORTED;
    } else if (!fluidsdk::checkSdkDesc(desc, report)) {
        error = NXCE_DESCRIPTOR_INVALID;
    }
    // errorCode may be null; when given, it also receives NXCE_NO_ERROR on success.
    if (errorCode)
        *errorCode = error;
    return error == NXCE_NO_ERROR ? new fluidsdk::PhysicsSdk(desc, outputStream) : nullptr;
}
