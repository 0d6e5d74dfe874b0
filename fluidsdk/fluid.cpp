// The fluid step and the hand-over of particles to the caller's buffers.
#include "fluidsdk/fluid.h"

#include <algorithm>
#include <cmath>

#include "fluidsdk/descriptor_checks.h"
#include "fluidsdk/scene.h"
#include "fluidsdk/sph_accelerations.h"
#include "fluidsdk/wall_boundary.h"

namespace fluidsdk {

namespace {

// Particles per work item of integration.
constexpr std::size_t kIntegrateChunk = 2048;

// Addresses element i of a caller buffer by byte stride, so interleaved layouts work. For example,
// stride 16 and i 3 give base + 48 bytes. The const overload below is used for reading.
template <typename T> T* element(T* base, NxU32 stride, std::size_t i)
{
    return reinterpret_cast<T*>(reinterpret_cast<char*>(base) + stride * i);
}

template <typename T> const T* element(const T* base, NxU32 stride, std::size_t i)
{
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(base) + stride * i);
}

// A particle that carries fluid above it keeps half a rest spacing from planes, where the rest
// lattice's bottom layer lies; a lone or spray particle, at or below rest density, keeps the
// collision distance. Nothing else holds the bottom layer: the wall's share stands for layers
// that stay put inside the wall (wall_boundary.h), so a bottom layer that sinks barely changes its
// own density while the layer above loses part of it, and the fluid's energy falls all the way to
// the collision distance; the column above then stands short of its equation of state. The
// distance rises over the first 2 % of compression, so that a particle touching down is lifted
// by its load, not by the first neighbour it meets.
constexpr float kHeldLayerCompression = 0.02f;

// Worked example with restDensity 1000, spacing 0.1 and collisionDistance 0.01: held is 0.04.
// Density 1010 gives compression 0.5 and a distance of 0.03. Density at or below 1000 gives 0.01,
// and density from 1020 upward gives 0.05. If the collision distance is at least half the spacing,
// held is 0 and the distance never changes.
float planeDistance(const FluidParameters& p, float density)
{
    const float compression = (density - p.restDensity) / (kHeldLayerCompression * p.restDensity);
    const float held = std::max(0.0f, 0.5f * p.spacing - p.collisionDistance);
    return p.collisionDistance + held * std::clamp(compression, 0.0f, 1.0f);
}

} // namespace

// The store is sized to maxParticles, and initial particles are appended here. This means
// counts_.particles reports them before the first step.
Fluid::Fluid(Scene& scene, const NxFluidDesc& desc, float timeScale, const ErrorReport& report)
    : scene_(scene)
    , report_(report)
    , params_(deriveFluidParameters(desc))
    , writeData_(desc.particlesWriteData)
    , timeScale_(timeScale)
    , enabled_((desc.flags & NX_FF_ENABLED) != 0)
    , store_(desc.maxParticles)
{
    addInitialParticles(desc.initialParticleData);
    counts_.particles = store_.count;
}

NxScene& Fluid::getScene() const { return scene_; }

// A missing velocity buffer gives zero velocity and a missing life buffer gives 0. Non-finite
// values, or a negative life, cause the entry to be skipped with a message, while the remaining
// entries are still added.
void Fluid::addInitialParticles(const NxParticleData& data)
{
    const NxU32 count = data.numParticlesPtr ? *data.numParticlesPtr : 0;
    for (NxU32 i = 0; i < count; ++i) {
        const float* p = element(data.bufferPos, data.bufferPosByteStride, i);
        const float* v = data.bufferVel ? element(data.bufferVel, data.bufferVelByteStride, i) : nullptr;
        const float life = data.bufferLife ? *element(data.bufferLife, data.bufferLifeByteStride, i) : 0.0f;
        // Invalid entries (non-finite values) are skipped rather than poisoning the fluid.
        if (!isFinite(NxVec3 {p[0], p[1], p[2]}) || (v && !isFinite(NxVec3 {v[0], v[1], v[2]})) || !isFinite(life) || life < 0) {
            report_.refuse("fluid: initial particle %u is not finite; skipped", i);
            continue;
        }
        store_.append(p[0], p[1], p[2], v ? v[0] : 0.0f, v ? v[1] : 0.0f, v ? v[2] : 0.0f, life);
    }
}

// The descriptor and frame shape are validated before waitForIdle. Only then is emitters_ changed,
// because step iterates it. emittersMade_ never decreases, so a later emitter does not reuse a
// released one's index and seed mix. The reserve keeps step's push_back into openings_ from
// reallocating.
NxFluidEmitter* Fluid::createEmitter(const NxFluidEmitterDesc& desc)
{
    if (!checkEmitterDesc(desc, report_))
        return nullptr;
    if (desc.frameShape && !scene_.ownsShape(desc.frameShape)) {
        report_.refuse("emitter: the frame shape belongs to another scene");
        return nullptr;
    }
    scene_.waitForIdle();
    emitters_.push_back(std::make_unique<Emitter>(*this, desc, emittersMade_++));
    openings_.reserve(emitters_.size());
    return emitters_.back().get();
}

// Waits for the scene to be idle before searching, so a running step never sees the vector change.
// erase destroys the emitter, so the caller's reference is dangling afterwards.
void Fluid::releaseEmitter(NxFluidEmitter& emitter)
{
    scene_.waitForIdle();
    const auto it = std::find_if(emitters_.begin(), emitters_.end(), [&](const auto& e) { return e.get() == &emitter; });
    if (it == emitters_.end()) {
        report_.refuse("releaseEmitter: the emitter does not belong to this fluid");
        return;
    }
    emitters_.erase(it);
}

std::size_t Fluid::memoryBytes() const { return sizeof(*this) + store_.bytes(); }

// The step runs in this order: age and remove, emit, gather openings, then, with interaction on,
// sort and compute accelerations, then integrate in parallel chunks and count lost particles. A
// disabled fluid zeroes the per-step counts but keeps the last particle count.
void Fluid::step(const FluidStepContext& context)
{
    FluidStepCounts counts;
    if (!enabled_) {
        counts_.emitted = counts_.removed = counts_.lost = 0;
        return;
    }
    // timeScale stretches this fluid's time only. Everything below uses the scaled dt, including
    // the local context passed to integrate.
    const double dt = context.dt * timeScale_;
    counts.removed = store_.ageAndRemove(dt);
    for (const auto& emitter : emitters_)
        counts.emitted += emitter->emit(dt, store_);

    openings_.clear();
    // Each enabled emitter's opening is used with a depth of one kernel radius, the zone in which
    // integrate pushes particles out along the emitter axis.
    for (const auto& emitter : emitters_)
        if (emitter->enabled())
            openings_.push_back(emitter->opening(params_.kernelRadius));

    if (params_.particleInteraction && store_.count > 0) {
        computeAccelerations(context);
        for (std::size_t i = 0; i < store_.count; ++i)
            counts.neighbourPairs += 2 * std::size_t {store_.pairCount[i]};
    }
    const FluidStepContext local {dt, context.gravity, context.shapes, context.splitter, context.sphKernels};
    // The chunk count is rounded up: 5000 particles give 3 chunks, the last holding 904.
    const std::size_t chunks = (store_.count + kIntegrateChunk - 1) / kIntegrateChunk;
    context.splitter.run(chunks, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t c = begin; c < end; ++c)
            integrate(local, c * kIntegrateChunk, std::min(store_.count, (c + 1) * kIntegrateChunk));
    });
    // This counts particles whose life is at or below zero after integration, including those that
    // integrate zeroed for non-finite results.
    for (std::size_t i = 0; i < store_.count; ++i)
        if (store_.state.life[i] <= 0)
            ++counts.lost;
    counts.particles = store_.count;
    counts_ = counts;
}

// sortByCell reorders store_.state, so the wall terms and SPH accelerations must follow it. Their
// per-particle outputs then line up with the sorted indices that integrate reads.
void Fluid::computeAccelerations(const FluidStepContext& context)
{
    const CellLayout layout = sortByCell(store_, params_.kernelRadius, context.splitter);
    computeWallTerms(*context.shapes, store_, params_, context.splitter);
    computeSphAccelerations(*context.sphKernels, store_, layout, params_, context.splitter);
}

// Velocity is updated from gravity plus the SPH acceleration before position, then damped, pushed
// out of emitter openings and speed-limited. The particle is then moved by v dt and passed to
// collision, which may change both position and velocity.
void Fluid::integrate(const FluidStepContext& context, std::size_t begin, std::size_t end)
{
    const FluidParameters& p = params_;
    ParticleState& s = store_.state;
    const float dt = static_cast<float>(context.dt);
    // The damping factor is 1 - damping dt, floored at 0. For example, damping 2 and dt 0.01 give
    // 0.98.
    const float damping = std::max(0.0f, 1.0f - p.damping * dt);
    // The speed limit is motionLimit / dt, so one step never moves a particle more than
    // motionLimit before collision. For example, 0.05 / 0.01 gives 5.
    const float maxSpeed = p.motionLimit / dt;
    const bool sph = p.particleInteraction;
    CollisionResponse response {
        p.collisionDistance, p.collisionDistance, p.restitutionStatic, p.frictionStatic, p.restitutionDynamic, p.frictionDynamic};
    const std::vector<CollisionShape>& shapes = *context.shapes;
    for (std::size_t i = begin; i < end; ++i) {
        const NxVec3 p0 {s.x[i], s.y[i], s.z[i]};
        NxVec3 a = context.gravity;
        if (sph)
            a += NxVec3 {store_.ax[i], store_.ay[i], store_.az[i]};
        NxVec3 v = (NxVec3 {s.vx[i], s.vy[i], s.vz[i]} + a * dt) * damping;
        for (const EmitterOpening& o : openings_) {
            const NxVec3 local = o.inverseRotation * (p0 - o.pose.t);
            // A particle is affected only inside the opening's box: local z within 0..depth, and x
            // and y within the half-sizes widened by depth.
            if (local.z < 0 || local.z > o.depth || std::fabs(local.x) > o.halfX + o.depth || std::fabs(local.y) > o.halfY + o.depth)
                continue;
            const NxVec3 axis = o.pose.M.getColumn(2);
            const float along = v.dot(axis);
            // Closes a fraction of the shortfall along the axis. For example, speed 2, along 1 and
            // repulsion 0.5 add 0.5.
            if (along < o.speed)
                v += axis * (o.repulsion * (o.speed - along));
        }
        const float speed2 = v.dot(v);
        if (speed2 > maxSpeed * maxSpeed)
            v *= maxSpeed / std::sqrt(speed2);
        NxVec3 p1 = p0 + v * dt;
        NxVec3 normal {0, 0, 0};
        // With interaction on, the plane distance depends on each particle's density. Without it,
        // the initial collision distance stays in place.
        if (sph)
            response.planeDistance = planeDistance(p, store_.density[i]);
        const std::uint32_t flags = collideParticle(shapes.data(), shapes.size(), response, p0, p1, v, normal);
        if (!isFinite(p1) || !isFinite(v)) {
            // Never expected; keep the last good position and let the particle go next step.
            p1 = p0;
            v = {0, 0, 0};
            s.life[i] = 0;
        }
        s.x[i] = p1.x;
        s.y[i] = p1.y;
        s.z[i] = p1.z;
        s.vx[i] = v.x;
        s.vy[i] = v.y;
        s.vz[i] = v.z;
        store_.collisionFlags[i] = flags;
        store_.normalX[i] = normal.x;
        store_.normalY[i] = normal.y;
        store_.normalZ[i] = normal.z;
    }
}

// Writes the first n particles into each non-null caller buffer at its stride, then stores n
// through numParticlesPtr. Infinite lives are written as 0. Without interaction, density reports
// the rest density.
void Fluid::writeResults() const
{
    const NxParticleData& w = writeData_;
    const ParticleState& s = store_.state;
    const std::size_t n = store_.count;
    const bool sph = params_.particleInteraction;
    for (std::size_t i = 0; i < n; ++i) {
        if (w.bufferPos) {
            float* p = element(w.bufferPos, w.bufferPosByteStride, i);
            p[0] = s.x[i], p[1] = s.y[i], p[2] = s.z[i];
        }
        if (w.bufferVel) {
            float* v = element(w.bufferVel, w.bufferVelByteStride, i);
            v[0] = s.vx[i], v[1] = s.vy[i], v[2] = s.vz[i];
        }
        if (w.bufferLife)
            *element(w.bufferLife, w.bufferLifeByteStride, i) = std::isinf(s.life[i]) ? 0.0f : static_cast<float>(s.life[i]);
        if (w.bufferDensity)
            *element(w.bufferDensity, w.bufferDensityByteStride, i) = sph ? store_.density[i] : params_.restDensity;
        if (w.bufferId)
            *element(w.bufferId, w.bufferIdByteStride, i) = s.id[i];
        if (w.bufferFlag)
            *element(w.bufferFlag, w.bufferFlagByteStride, i) = store_.collisionFlags[i];
        if (w.bufferCollisionNormal) {
            float* c = element(w.bufferCollisionNormal, w.bufferCollisionNormalByteStride, i);
            c[0] = store_.normalX[i], c[1] = store_.normalY[i], c[2] = store_.normalZ[i];
        }
    }
    if (w.numParticlesPtr)
        *w.numParticlesPtr = static_cast<NxU32>(n);
}

} // namespace fluidsdk
