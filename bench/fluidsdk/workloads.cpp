// Building and stepping the fluid benchmark's workloads.
#include "bench/fluidsdk/workloads.h"

#include <cstring>
#include <thread>

#include "physics/scene_description.h"

namespace {

// Every scene advances by this fixed step, in both stepScene and step.
constexpr float kStepSeconds = 0.02f;

// ok accumulates over calls: once it is false, the short-circuit skips creating the actor, so
// later boxes are not added.
void addStaticBox(NxScene& scene, const NxVec3& centre, const NxVec3& halfExtents, bool& ok) {
    NxBoxShapeDesc box;
    box.dimensions = halfExtents;
    NxActorDesc actor;
    actor.shapes.pushBack(&box);
    actor.globalPose.t = centre;
    ok = ok && scene.createActor(actor) != nullptr;
}

}  // namespace

const char* steppingModeName(SteppingMode mode) {
    switch (mode) {
    case SteppingMode::Workers: return "workers";
    case SteppingMode::ThreadPerScene: return "thread-per-scene";
    case SteppingMode::SingleThreaded: return "single";
    }
    return "?";
}

NxU32 steppingModeFlags(SteppingMode mode) {
    switch (mode) {
    case SteppingMode::Workers:
        // Workers mode simulates on a separate thread with multithreading enabled; both threaded
        // modes drop the scene mutex.
        return NX_SF_SIMULATE_SEPARATE_THREAD | NX_SF_ENABLE_MULTITHREAD | NX_SF_DISABLE_SCENE_MUTEX;
    case SteppingMode::ThreadPerScene: return NX_SF_DISABLE_SCENE_MUTEX;
    case SteppingMode::SingleThreaded: return 0;
    }
    // Reached only for a value outside the three enumerators, as in steppingModeName.
    return 0;
}

FluidBuffers::FluidBuffers(NxU32 maxParticles)
    : positions(maxParticles * 3), velocities(maxParticles * 3), lifetimes(maxParticles * 3), densities(maxParticles),
      ids(maxParticles) {}

// The SDK writes into these vectors and into count through the returned pointers, so the vectors
// must not be resized afterwards. The 12-byte strides step over three floats and the 4-byte
// strides over one.
NxParticleData FluidBuffers::writeData() {
    NxParticleData data;
    data.numParticlesPtr = &count;
    data.bufferPos = positions.data();
    data.bufferPosByteStride = 12;
    data.bufferVel = velocities.data();
    data.bufferVelByteStride = 12;
    data.bufferLife = lifetimes.data();
    data.bufferLifeByteStride = 12;
    data.bufferDensity = densities.data();
    data.bufferDensityByteStride = 4;
    data.bufferId = ids.data();
    data.bufferIdByteStride = 4;
    return data;
}

std::unique_ptr<Workload> Workload::demo(NxPhysicsSDK& sdk, SteppingMode mode, unsigned sceneCount) {
    std::unique_ptr<Workload> w(new Workload(sdk, mode));
    // Stops at the first scene that fails to be created or built, leaving valid_ false; scenes
    // made so far stay in scenes_ and are released by the destructor.
    for (unsigned i = 0; i < sceneCount && w->valid_; ++i) {
        const DemoSceneDescription description = defaultDemoScene(i, sceneCount);
        NxScene* scene = sdk.createScene(demoSceneDesc(description, steppingModeFlags(mode)));
        if (!scene) {
            w->valid_ = false;
            break;
        }
        w->scenes_.push_back(scene);
        // buffers_ holds unique_ptrs, so growing the vector moves no buffer, and the pointers
        // already handed to earlier scenes stay valid.
        w->buffers_.push_back(std::make_unique<FluidBuffers>(description.fluid.maxParticles));
        // The threaded modes put each fluid in a compartment of its own, as the demo does.
        NxCompartment* compartment =
            mode == SteppingMode::SingleThreaded ? nullptr : scene->createCompartment(demoFluidCompartmentDesc());
        DemoSceneObjects objects;
        w->valid_ = buildDemoScene(*scene, description, w->buffers_.back()->writeData(), compartment, objects);
    }
    return w;
}

std::unique_ptr<Workload> Workload::pool(NxPhysicsSDK& sdk, SteppingMode mode, unsigned sceneCount, unsigned width,
                                         unsigned layers) {
    std::unique_ptr<Workload> w(new Workload(sdk, mode));
    const DemoSceneDescription description;
    // s is the rest spacing between particles, and wall is half the basin's inner width; width 66
    // gives wall = 33 s.
    const float s = 1.0f / description.fluid.restParticlesPerMeter;
    const float wall = 0.5f * static_cast<float>(width) * s;   // the block fills the basin
    std::vector<float> block;
    for (unsigned k = 0; k < width; ++k)
        for (unsigned j = 0; j < layers; ++j)
            for (unsigned i = 0; i < width; ++i) {
                // Particles sit at cell centres, so x and z run from -wall + s/2 to wall - s/2 and
                // y from s/2 upwards, with x changing fastest.
                block.push_back((static_cast<float>(i) + 0.5f) * s - wall);
                block.push_back((static_cast<float>(j) + 0.5f) * s);
                block.push_back((static_cast<float>(k) + 0.5f) * s - wall);
            }
    // This is not const because the SDK takes a pointer to the count; width 66 and 7 layers give
    // 30492 particles, and every scene is filled from the same block.
    NxU32 blockCount = width * width * layers;
    for (unsigned n = 0; n < sceneCount && w->valid_; ++n) {
        NxScene* scene = sdk.createScene(demoSceneDesc(description, steppingModeFlags(mode)));
        if (!scene) {
            w->valid_ = false;
            break;
        }
        w->scenes_.push_back(scene);
        scene->setTiming(kStepSeconds, 1, NX_TIMESTEP_FIXED);
        NxPlaneShapeDesc ground;
        NxActorDesc groundActor;
        groundActor.shapes.pushBack(&ground);
        bool ok = scene->createActor(groundActor) != nullptr;
        const float height = 2.0f, thickness = 0.5f;
        // Each wall's inner face lies exactly at plus or minus wall, and its half-length of wall +
        // 2 * thickness overlaps the corners; with half-height 2 centred at y = 2 the walls reach
        // from the ground to y = 4.
        addStaticBox(*scene, {wall + thickness, height, 0}, {thickness, height, wall + 2 * thickness}, ok);
        addStaticBox(*scene, {-wall - thickness, height, 0}, {thickness, height, wall + 2 * thickness}, ok);
        addStaticBox(*scene, {0, height, wall + thickness}, {wall + 2 * thickness, height, thickness}, ok);
        addStaticBox(*scene, {0, height, -wall - thickness}, {wall + 2 * thickness, height, thickness}, ok);

        DemoFluidValues values = description.fluid;
        // The write buffer holds exactly the initial block.
        values.maxParticles = blockCount;
        w->buffers_.push_back(std::make_unique<FluidBuffers>(values.maxParticles));
        NxFluidDesc fluid = demoFluidDesc(values);
        fluid.particlesWriteData = w->buffers_.back()->writeData();
        fluid.initialParticleData.numParticlesPtr = &blockCount;
        fluid.initialParticleData.bufferPos = block.data();
        fluid.initialParticleData.bufferPosByteStride = 12;
        w->valid_ = ok && scene->createFluid(fluid) != nullptr;
    }
    return w;
}

Workload::~Workload() {
    // The members, including the write buffers, are destroyed after this body runs, so every scene
    // is released while its buffers still exist.
    for (NxScene* scene : scenes_) sdk_.releaseScene(*scene);
}

bool Workload::stepScene(NxScene& scene) {
    NxU32 error = 0;
    scene.setTiming(kStepSeconds, 1, NX_TIMESTEP_FIXED);
    if (!scene.simulate(kStepSeconds)) return false;
    scene.flushStream();
    // Waits for the results, and counts the step as failed when fetching fails or reports a
    // nonzero error.
    return scene.fetchResults(NX_RIGID_BODY_FINISHED, true, &error) && error == 0;
}

bool Workload::step(unsigned steps) {
    bool ok = true;
    if (mode_ == SteppingMode::ThreadPerScene) {
        std::vector<std::thread> threads;
        // These are chars rather than a vector<bool>, because vector<bool> packs its elements into
        // shared bits, while here each thread writes its own byte. Each scene's thread stops at
        // that scene's first failed step.
        std::vector<char> results(scenes_.size(), 1);
        for (std::size_t i = 0; i < scenes_.size(); ++i)
            threads.emplace_back([this, i, steps, &results] {
                for (unsigned k = 0; k < steps && results[i]; ++k) results[i] = stepScene(*scenes_[i]);
            });
        for (auto& t : threads) t.join();
        for (char r : results) ok = ok && r;
        return ok;
    }
    for (unsigned k = 0; k < steps && ok; ++k) {
        // Start every scene, then collect every scene: asynchronous scenes overlap.
        for (NxScene* scene : scenes_) {
            scene->setTiming(kStepSeconds, 1, NX_TIMESTEP_FIXED);
            // simulate is evaluated before && ok, so every scene is still started and collected in
            // the step where another scene failed; the outer loop ends after that step.
            ok = scene->simulate(kStepSeconds) && ok;
            scene->flushStream();
        }
        for (NxScene* scene : scenes_) {
            NxU32 error = 0;
            ok = scene->fetchResults(NX_RIGID_BODY_FINISHED, true, &error) && error == 0 && ok;
        }
    }
    return ok;
}

unsigned Workload::threadsUsed() const {
    switch (mode_) {
    // Workers mode reports the hardware thread count, not the SDK's configured worker count.
    case SteppingMode::Workers: return std::thread::hardware_concurrency();
    case SteppingMode::ThreadPerScene: return static_cast<unsigned>(scenes_.size());
    case SteppingMode::SingleThreaded: return 1;
    }
    return 1;
}

std::size_t Workload::particles() const {
    std::size_t n = 0;
    for (const auto& b : buffers_) n += b->count;
    return n;
}

double Workload::averageNeighbours() const {
    double pairs = 0, particles = 0;
    for (NxScene* scene : scenes_) {
        const NxSceneStats2* stats = scene->getStats2();
        // A scene with no stats adds nothing, and the result is 0 when no particles are counted.
        for (NxU32 i = 0; stats && i < stats->numStats; ++i) {
            if (std::strcmp(stats->stats[i].name, "NumNeighbourPairs") == 0) pairs += stats->stats[i].curValue;
            if (std::strcmp(stats->stats[i].name, "NumParticles") == 0) particles += stats->stats[i].curValue;
        }
    }
    return particles > 0 ? pairs / particles : 0.0;
}

double Workload::averageDensity() const {
    double sum = 0;
    std::size_t n = 0;
    for (const auto& b : buffers_) {
        // Only the first count entries of each buffer are live and averaged.
        for (NxU32 i = 0; i < b->count; ++i) sum += b->densities[i];
        n += b->count;
    }
    return n ? sum / static_cast<double>(n) : 0.0;
}

std::uint64_t Workload::stateHash() const {
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    };
    for (const auto& b : buffers_) {
        // The count is hashed first, so two states whose particles differ in number never hash
        // alike merely because the shorter one is a prefix of the longer. Only the live entries
        // follow, buffer by buffer in scene order, so scene order and every bit of the data affect
        // the result.
        mix(&b->count, sizeof b->count);
        mix(b->positions.data(), b->count * 12);
        mix(b->velocities.data(), b->count * 12);
        mix(b->lifetimes.data(), b->count * 12);
        mix(b->densities.data(), b->count * 4);
        mix(b->ids.data(), b->count * 4);
    }
    return hash;
}
