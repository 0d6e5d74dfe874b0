// Building and stepping the fluid benchmark's workloads.
#include "physics/fluid_workloads.h"

#include <cstring>
#include <thread>

#include "physics/colliders.h"
#include "physics/fluids.h"
#include "physics/physx_scenes.h"
#include "physics/scene_description.h"

namespace physics {

namespace {

// Every step advances each scene by this fixed time.
constexpr float kStepSeconds = 0.02f;
// The program's warm-up runs on for 5 s once the fluids are full; a fill taking longer than
// 60 s of simulated time will not happen.
constexpr unsigned kWarmUpAfterFillSteps = 250;
// 3000 steps of 0.02 s is the fill limit used by warmUp.
constexpr unsigned kFillLimitSteps = 3000;
// 50 steps settle the pool for 1 s of simulated time.
constexpr unsigned kPoolSettleSteps = 50;

} // namespace

// Walks scenes in slot order and fluids in order, skipping null fluids. Only the first count
// particles of each buffer are mixed. Mixing count first makes fluids of different sizes hash
// differently. Collision normals and render copies are left out.
std::uint64_t fluidStateHash(const PhysicsWorld& world)
{
    // The 64-bit FNV-1a starting value; each byte is XORed in and then multiplied by the FNV-1a
    // prime.
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i)
            hash = (hash ^ p[i]) * 1099511628211ull;
    };
    for (const auto& slot : world.sceneSlots) {
        for (const auto& fluid : slot->fluids) {
            if (!fluid)
                continue;
            const FluidBuffers& b = fluid->buffers;
            mix(&b.count, sizeof b.count);
            mix(b.positions.data(), b.count * 12);
            mix(b.velocities.data(), b.count * 12);
            mix(b.lifetimes.data(), b.count * 12);
            mix(b.densities.data(), b.count * 4);
            mix(b.ids.data(), b.count * 4);
        }
    }
    return hash;
}

// Builds a separate SDK with portable results, so the hash does not depend on the caller's SDK.
std::optional<std::uint64_t> portableValidationHash(const core::StartupOptions& options)
{
    NxPhysicsSDKDesc desc;
    desc.portableResults = true;
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(0x02080400, nullptr, nullptr, desc, nullptr, "cascadium-validation");
    // When the SDK cannot be made, there is no hash.
    if (!sdk)
        return std::nullopt;
    std::optional<std::uint64_t> hash;
    {
        const auto workload = Workload::demo(*sdk, options);
        // A hash exists only when the scenes were built as planned and all kValidationSteps steps
        // succeeded.
        if (workload->valid() && workload->step(kValidationSteps))
            hash = workload->stateHash();
    }
    sdk->release();
    return hash;
}

// Applies the demo parameters to the SDK. It also records the PPU count and hardware presence that
// decideSceneLayout reads later.
Workload::Workload(NxPhysicsSDK& sdk, SteppingMode mode)
    : mode_(mode)
{
    setDemoSdkParameters(sdk);
    world_.sdk = &sdk;
    world_.ppuCount = sdk.getNbPPUs();
    world_.hardwarePresent = sdk.getHWVersion() != NX_HW_VERSION_NONE;
}

void Workload::setDemoOptions(core::StartupOptions& options, SteppingMode mode, unsigned sceneCount)
{
    const core::StartupOptions defaults;
    // Divides before multiplying. If the defaults were 64000 particles over 4 emitters, 3 scenes
    // would get 16000 x 3 = 48000.
    options.particleCount = defaults.particleCount / defaults.num_fluid_emitters * static_cast<int>(sceneCount);
    options.num_fluid_emitters = static_cast<int>(sceneCount);
    setSteppingMode(options, mode);
}

std::unique_ptr<Workload> Workload::demo(NxPhysicsSDK& sdk, SteppingMode mode, unsigned sceneCount)
{
    core::StartupOptions options;
    setDemoOptions(options, mode, sceneCount);
    return demo(sdk, options);
}

std::unique_ptr<Workload> Workload::demo(NxPhysicsSDK& sdk, const core::StartupOptions& options)
{
    std::unique_ptr<Workload> w(new Workload(sdk, steppingMode(options)));
    w->demo_ = true;
    // The plan is taken first because createPhysicsScenes rewrites layout.sceneCount to the number
    // of scenes it actually built.
    const unsigned plannedScenes = decideSceneLayout(w->world_.ppuCount, w->world_.hardwarePresent, options).sceneCount;
    createPhysicsScenes(w->world_, options, DemoSceneDescription {});
    // Valid only if every planned scene was built and every fluid slot and every emitter is
    // non-null.
    w->valid_ = w->world_.sceneSlots.size() == plannedScenes;
    for (const auto& slot : w->world_.sceneSlots) {
        w->scenes_.push_back(slot->scene);
        for (const auto& fluid : slot->fluids) {
            w->valid_ = w->valid_ && fluid;
            for (unsigned k = 0; fluid && k < fluid->emitterCount; ++k)
                w->valid_ = w->valid_ && fluid->emitters[k];
        }
    }
    return w;
}

std::unique_ptr<Workload> Workload::pool(NxPhysicsSDK& sdk, SteppingMode mode, unsigned sceneCount, unsigned width, unsigned layers)
{
    core::StartupOptions options;
    setDemoOptions(options, mode, sceneCount);
    std::unique_ptr<Workload> w(new Workload(sdk, mode));
    const DemoSceneDescription description;
    const float s = 1.0f / description.fluid.restParticlesPerMeter;
    // Half the block's width. With width 10 the particles run from x = -4.5 s to 4.5 s, half a
    // spacing inside each wall.
    const float wall = 0.5f * static_cast<float>(width) * s; // the block fills the basin
    std::vector<float> block;
    for (unsigned k = 0; k < width; ++k)
        for (unsigned j = 0; j < layers; ++j)
            for (unsigned i = 0; i < width; ++i) {
                block.push_back((static_cast<float>(i) + 0.5f) * s - wall);
                block.push_back((static_cast<float>(j) + 0.5f) * s);
                block.push_back((static_cast<float>(k) + 0.5f) * s - wall);
            }
    // Not const, because initialParticleData takes its address.
    NxU32 blockCount = width * width * layers;
    // Stops at the first scene, wall or fluid that fails, because valid_ is then false.
    for (unsigned n = 0; n < sceneCount && w->valid_; ++n) {
        NxScene* scene = createPhysXScene(w->world_, options);
        if (!scene) {
            w->valid_ = false;
            break;
        }
        auto slot = std::make_unique<PhysicsSceneSlot>();
        slot->scene = scene;
        w->scenes_.push_back(scene);
        bool ok = createGroundPlaneActor(*scene, description.groundPosition, description.groundPlane.data()) != nullptr;
        const float height = 2.0f, thickness = 0.5f;
        // Walls are 1 m thick and 4 m tall, resting on y = 0. They are centred at wall + thickness
        // so their inner faces sit at +/- wall. They are made 2 m longer than the basin so the
        // corners overlap.
        const NxVec3 alongX {2 * thickness, 2 * height, 2 * wall + 4 * thickness};
        const NxVec3 alongZ {2 * wall + 4 * thickness, 2 * height, 2 * thickness};
        ok = ok && createBoxActor(*scene, {wall + thickness, height, 0}, alongX, 0.0f, false);
        ok = ok && createBoxActor(*scene, {-wall - thickness, height, 0}, alongX, 0.0f, false);
        ok = ok && createBoxActor(*scene, {0, height, wall + thickness}, alongZ, 0.0f, false);
        ok = ok && createBoxActor(*scene, {0, height, -wall - thickness}, alongZ, 0.0f, false);

        auto fluid = std::make_unique<FluidSlot>();
        fluid->maxParticles = blockCount;
        // The buffers are placed in the heap-held slot before writeData takes their addresses.
        fluid->buffers = FluidBuffers(blockCount, false);
        DemoFluidValues values = description.fluid;
        values.maxParticles = blockCount;
        NxFluidDesc desc = demoFluidDesc(values);
        desc.particlesWriteData = fluid->buffers.writeData();
        // The initial data points at the local block and blockCount, which createFluid reads while
        // it runs.
        desc.initialParticleData.numParticlesPtr = &blockCount;
        desc.initialParticleData.bufferPos = block.data();
        desc.initialParticleData.bufferPosByteStride = 12;
        fluid->fluid = scene->createFluid(desc);
        w->valid_ = ok && fluid->fluid;
        slot->fluidCount = 1;
        // A failed fluid leaves a null entry. fluidStateHash, particles and the other sums skip
        // that entry.
        slot->fluids.push_back(fluid->fluid ? std::move(fluid) : nullptr);
        w->world_.sceneSlots.push_back(std::move(slot));
    }
    return w;
}

// Releases emitters, fluids and scenes. The SDK itself belongs to the caller and is not released.
Workload::~Workload()
{
    releasePhysicsScenes(world_);
    world_.sdk = nullptr;
}

// Runs one fixed step and blocks until its results are in. Returns false on a failed simulate, a
// failed fetch or a nonzero error.
bool Workload::stepScene(NxScene& scene)
{
    NxU32 error = 0;
    scene.setTiming(kStepSeconds, 1, NX_TIMESTEP_FIXED);
    if (!scene.simulate(kStepSeconds))
        return false;
    scene.flushStream();
    return scene.fetchResults(NX_RIGID_BODY_FINISHED, true, &error) && error == 0;
}

bool Workload::step(unsigned steps)
{
    bool ok = true;
    // Each scene gets its own thread, which stops at that scene's first failure. Results are chars
    // rather than vector<bool>, so each thread writes its own byte.
    if (mode_ == SteppingMode::ThreadPerScene) {
        std::vector<std::thread> threads;
        std::vector<char> results(scenes_.size(), 1);
        for (std::size_t i = 0; i < scenes_.size(); ++i)
            threads.emplace_back([this, i, steps, &results] {
                for (unsigned k = 0; k < steps && results[i]; ++k)
                    results[i] = stepScene(*scenes_[i]);
            });
        for (auto& t : threads)
            t.join();
        for (char r : results)
            ok = ok && r;
        // Counts the full request, even when a scene stopped early.
        stepsTaken_ += steps;
        return ok;
    }
    // Lockstep mode: the loop ends after the step in which anything failed.
    for (unsigned k = 0; k < steps && ok; ++k) {
        // Start every scene, then collect every scene: asynchronous scenes overlap.
        for (NxScene* scene : scenes_) {
            scene->setTiming(kStepSeconds, 1, NX_TIMESTEP_FIXED);
            // simulate is called before ok is tested, so after a failure every scene is still
            // started and then fetched.
            ok = scene->simulate(kStepSeconds) && ok;
            scene->flushStream();
        }
        for (NxScene* scene : scenes_) {
            NxU32 error = 0;
            ok = scene->fetchResults(NX_RIGID_BODY_FINISHED, true, &error) && error == 0 && ok;
        }
        ++stepsTaken_;
    }
    return ok;
}

bool Workload::warmUp()
{
    if (!demo_)
        return step(kPoolSettleSteps);
    // Steps one at a time until the particles exceed the expected count. Reaching 3000 steps
    // first, or a failed step, returns false.
    for (unsigned k = 0; particles() <= world_.expectedParticleCount; ++k) {
        if (k == kFillLimitSteps || !step(1))
            return false;
    }
    return step(kWarmUpAfterFillSteps);
}

// Counts are written during fetchResults, so the sum reflects the last completed step.
std::size_t Workload::particles() const
{
    std::size_t n = 0;
    for (const auto& slot : world_.sceneSlots)
        for (const auto& fluid : slot->fluids)
            n += fluid ? fluid->buffers.count : 0;
    return n;
}

// Adds the named statistics over all scenes. For example, 120000 pairs over 20000 particles gives
// 6. With no particles it returns 0.
double Workload::averageNeighbours() const
{
    double pairs = 0, particles = 0;
    for (NxScene* scene : scenes_) {
        const NxSceneStats2* stats = scene->getStats2();
        for (NxU32 i = 0; stats && i < stats->numStats; ++i) {
            if (std::strcmp(stats->stats[i].name, "NumNeighbourPairs") == 0)
                pairs += stats->stats[i].curValue;
            if (std::strcmp(stats->stats[i].name, "NumParticles") == 0)
                particles += stats->stats[i].curValue;
        }
    }
    return particles > 0 ? pairs / particles : 0.0;
}

// Averages only the first count densities of each fluid, which are the live particles.
double Workload::averageDensity() const
{
    double sum = 0;
    std::size_t n = 0;
    for (const auto& slot : world_.sceneSlots)
        for (const auto& fluid : slot->fluids) {
            if (!fluid)
                continue;
            for (NxU32 i = 0; i < fluid->buffers.count; ++i)
                sum += fluid->buffers.densities[i];
            n += fluid->buffers.count;
        }
    return n ? sum / static_cast<double>(n) : 0.0;
}

std::size_t Workload::bufferBytes() const
{
    std::size_t bytes = 0;
    for (const auto& slot : world_.sceneSlots)
        for (const auto& fluid : slot->fluids)
            if (fluid)
                bytes += fluid->buffers.bytes() + (fluid->renderPositions.size() + fluid->renderLifetimes.size()) * sizeof(float);
    return bytes;
}

} // namespace physics
