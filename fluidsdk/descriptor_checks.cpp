// Descriptor validation shared by every create call.
#include "fluidsdk/descriptor_checks.h"

#include <cmath>

namespace fluidsdk {

// Each of the nine row pairs is checked, so the rows must be unit length and mutually
// perpendicular within 1e-3 on the dot product. For example, a row scaled by 1.01 has a self dot
// of 1.0201, which is off by 0.0201 and is refused. Because the test is on the squared length, a
// row length must lie within about 0.9995 to 1.0005.
bool isRigidPose(const NxMat34& pose)
{
    if (!isFinite(pose.t))
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!isFinite(pose.M.row[i]))
            return false;
        for (int j = 0; j < 3; ++j) {
            const float expected = i == j ? 1.0f : 0.0f;
            if (std::fabs(pose.M.row[i].dot(pose.M.row[j]) - expected) > 1e-3f)
                return false;
        }
    }
    // A reflection is not a rotation.
    return pose.M.row[0].cross(pose.M.row[1]).dot(pose.M.row[2]) > 0.0f;
}

namespace {

// These helpers test finiteness first because +infinity would otherwise pass v > 0 and v >= 0. NaN
// already fails every comparison.
bool positive(NxReal v) { return isFinite(v) && v > 0.0f; }
bool nonNegative(NxReal v) { return isFinite(v) && v >= 0.0f; }
bool unitInterval(NxReal v) { return isFinite(v) && v >= 0.0f && v <= 1.0f; }

// dynamic says whether the owning actor has a body. Each check returns at its first failure, so
// one refused shape produces exactly one message.
bool checkShapeDesc(const NxShapeDesc* shape, bool dynamic, const ErrorReport& report)
{
    if (!shape) {
        report.refuse("actor: null shape descriptor");
        return false;
    }
    if (!isRigidPose(shape->localPose)) {
        report.refuse("shape: local pose is not a finite rotation and translation");
        return false;
    }
    // Material 0 is the only index accepted, whatever materials the caller has described.
    if (shape->materialIndex != 0) {
        report.refuse("shape: material %u does not exist (only the default material 0)", shape->materialIndex);
        return false;
    }
    // Each case returns, so control leaves the switch only for a type value none of the three
    // cases match.
    switch (shape->type) {
    case NX_SHAPE_PLANE: {
        // The downcast is only valid when the type tag matches the descriptor's real class. That
        // is a precondition on the caller.
        const auto& plane = static_cast<const NxPlaneShapeDesc&>(*shape);
        if (dynamic) {
            report.refuse("plane shape: planes belong to static actors only");
            return false;
        }
        // If the normal is not finite, the isFinite test below short-circuits first, so the value
        // of length does not matter. For a finite normal, (0, 1.002, 0) is off by 0.002 and is
        // refused.
        const float length = plane.normal.magnitude();
        if (!isFinite(plane.normal) || !isFinite(plane.d) || std::fabs(length - 1.0f) > 1e-3f) {
            report.refuse("plane shape: normal must be a finite unit vector and d finite");
            return false;
        }
        return true;
    }
    case NX_SHAPE_SPHERE:
        if (!positive(static_cast<const NxSphereShapeDesc&>(*shape).radius)) {
            report.refuse("sphere shape: radius must be positive and finite");
            return false;
        }
        return true;
    case NX_SHAPE_BOX: {
        // dimensions holds half-extents, so a box of dimensions (1, 1, 1) spans 2 along each axis.
        const NxVec3& e = static_cast<const NxBoxShapeDesc&>(*shape).dimensions;
        if (!positive(e.x) || !positive(e.y) || !positive(e.z)) {
            report.refuse("box shape: half-extents must be positive and finite");
            return false;
        }
        return true;
    }
    }
    report.refuse("shape: unknown shape kind %d", static_cast<int>(shape->type));
    return false;
}

// A null buffer passes whatever its stride, because an absent buffer is neither read nor written.
// A present buffer needs a stride of at least minStride bytes so that consecutive elements do not
// overlap.
bool checkParticleBuffer(const void* buffer, NxU32 stride, NxU32 minStride, const char* what, const ErrorReport& report)
{
    if (buffer && stride < minStride) {
        report.refuse("particle data: %s stride %u is smaller than one element (%u bytes)", what, stride, minStride);
        return false;
    }
    return true;
}

// The && chain stops at the first bad buffer, so only one stride message is reported. The sizes
// are 12 for three 4-byte floats and 4 for single values. numParticlesPtr is not examined here.
bool checkParticleData(const NxParticleData& data, const ErrorReport& report)
{
    return checkParticleBuffer(data.bufferPos, data.bufferPosByteStride, 12, "position", report)
        && checkParticleBuffer(data.bufferVel, data.bufferVelByteStride, 12, "velocity", report)
        && checkParticleBuffer(data.bufferLife, data.bufferLifeByteStride, 4, "lifetime", report)
        && checkParticleBuffer(data.bufferDensity, data.bufferDensityByteStride, 4, "density", report)
        && checkParticleBuffer(data.bufferId, data.bufferIdByteStride, 4, "id", report)
        && checkParticleBuffer(data.bufferFlag, data.bufferFlagByteStride, 4, "flag", report)
        && checkParticleBuffer(data.bufferCollisionNormal, data.bufferCollisionNormalByteStride, 12, "collision normal", report);
}

} // namespace

// Zero for any of the three hardware limits is refused, and so are worker counts above 256.
bool checkSdkDesc(const NxPhysicsSDKDesc& desc, const ErrorReport& report)
{
    if (desc.hwPageSize == 0 || desc.hwPageMax == 0 || desc.hwConvexMax == 0) {
        report.refuse("SDK: hardware page size, page maximum and convex maximum must be positive");
        return false;
    }
    if (desc.workerThreadCount > 256) {
        report.refuse("SDK: %u worker threads is more than 256", desc.workerThreadCount);
        return false;
    }
    return true;
}

// Gravity, timing, flags and simulation type are checked in that order. Only the first failure is
// reported.
bool checkSceneDesc(const NxSceneDesc& desc, const ErrorReport& report)
{
    if (!isFinite(desc.gravity)) {
        report.refuse("scene: gravity must be finite");
        return false;
    }
    if (!positive(desc.maxTimestep) || desc.maxIter == 0
        || (desc.timeStepMethod != NX_TIMESTEP_FIXED && desc.timeStepMethod != NX_TIMESTEP_VARIABLE)) {
        report.refuse("scene: timing needs a positive sub-step, at least one sub-step and a known method");
        return false;
    }
    // Any bit outside these three flags is refused. The message prints only the offending bits:
    // for example, flags 0x13 with known bits 0x3 would report 0x10.
    const NxU32 known = NX_SF_SIMULATE_SEPARATE_THREAD | NX_SF_ENABLE_MULTITHREAD | NX_SF_DISABLE_SCENE_MUTEX;
    if (desc.flags & ~known) {
        report.refuse("scene: unknown flags 0x%X", desc.flags & ~known);
        return false;
    }
    if (desc.simType != NX_SIMULATION_SW) {
        report.refuse("scene: no physics hardware; only software scenes can be created");
        return false;
    }
    return true;
}

// Restitution must lie in [0, 1] and all frictions must be finite and non-negative.
// dirOfAnisotropy must still be finite even though anisotropy itself is refused just below.
bool checkMaterialDesc(const NxMaterialDesc& desc, const ErrorReport& report)
{
    if (!nonNegative(desc.dynamicFriction) || !nonNegative(desc.staticFriction) || !unitInterval(desc.restitution)
        || !nonNegative(desc.dynamicFrictionV) || !nonNegative(desc.staticFrictionV) || !isFinite(desc.dirOfAnisotropy)) {
        report.refuse("material: frictions must be finite and not negative, restitution within [0, 1]");
        return false;
    }
    // Any nonzero flag and any non-null spring are refused outright.
    if (desc.flags != 0 || desc.spring) {
        report.refuse("material: anisotropic friction and contact springs are not supported");
        return false;
    }
    // Any value in the inclusive range from NX_CM_AVERAGE to NX_CM_MAX is accepted as a known
    // mode.
    const auto knownMode = [](NxCombineMode m) { return m >= NX_CM_AVERAGE && m <= NX_CM_MAX; };
    if (!knownMode(desc.frictionCombineMode) || !knownMode(desc.restitutionCombineMode)) {
        report.refuse("material: unknown combine mode");
        return false;
    }
    return true;
}

// An actor is dynamic exactly when body is non-null. The pose is checked first, then the shape
// count, then every shape, and the body is checked last, so a bad shape is reported before a bad
// body.
bool checkActorDesc(const NxActorDesc& desc, const ErrorReport& report)
{
    if (!isRigidPose(desc.globalPose)) {
        report.refuse("actor: global pose is not a finite rotation and translation");
        return false;
    }
    const bool dynamic = desc.body != nullptr;
    if (desc.shapes.size() == 0 || (dynamic && desc.shapes.size() != 1)) {
        report.refuse("actor: static actors need at least one shape, dynamic actors exactly one");
        return false;
    }
    for (NxU32 i = 0; i < desc.shapes.size(); ++i)
        if (!checkShapeDesc(desc.shapes[i], dynamic, report))
            return false;
    if (!dynamic)
        return true;
    // desc.body is non-null here, because static actors have already returned true.
    const NxBodyDesc& body = *desc.body;
    // Both values must be non-negative and at least one must be nonzero. Mass 0 with density 1000
    // passes, while mass 0 with density 0 is refused.
    if (!nonNegative(body.mass) || !nonNegative(desc.density) || (body.mass == 0.0f && desc.density == 0.0f)) {
        report.refuse("actor: a dynamic actor needs a positive mass or density");
        return false;
    }
    if (!isFinite(body.linearVelocity) || !isFinite(body.angularVelocity) || !nonNegative(body.linearDamping)
        || !nonNegative(body.angularDamping)) {
        report.refuse("actor: body velocities and dampings must be finite, dampings not negative");
        return false;
    }
    // NX_BF_KINEMATIC is the only body flag allowed. Any other bit is refused, and the message
    // prints the full flag word.
    if (body.flags & ~NxU32 {NX_BF_KINEMATIC}) {
        report.refuse("actor: unknown body flags 0x%X", body.flags);
        return false;
    }
    return true;
}

// Only a fluid compartment on the CPU passes. The hash table power must be within 1..24, and cell
// size and time scale must be positive and finite.
bool checkCompartmentDesc(const NxCompartmentDesc& desc, const ErrorReport& report)
{
    if (desc.type != NX_SCT_FLUID) {
        report.refuse("compartment: only fluid compartments are supported");
        return false;
    }
    if (desc.deviceCode != NX_DC_CPU) {
        report.refuse("compartment: device 0x%X is not available; only the CPU", desc.deviceCode);
        return false;
    }
    if (!positive(desc.gridHashCellSize) || desc.gridHashTablePower == 0 || desc.gridHashTablePower > 24 || !positive(desc.timeScale)) {
        report.refuse("compartment: cell size and time scale must be positive, table power within 1..24");
        return false;
    }
    return true;
}

// maxParticles is bounded by 1 << 24, which equals the 16777216 in the message. Other checks then
// follow in a fixed order, each returning on its first failure.
bool checkFluidDesc(const NxFluidDesc& desc, const ErrorReport& report)
{
    if (desc.maxParticles == 0 || desc.maxParticles > (1u << 24)) {
        report.refuse("fluid: maxParticles must be within 1..16777216");
        return false;
    }
    // packetSizeMultiplier is only required to be nonzero, unlike the float multipliers, which
    // must be positive and finite.
    if (!positive(desc.restParticlesPerMeter) || !positive(desc.restDensity) || !positive(desc.kernelRadiusMultiplier)
        || !positive(desc.motionLimitMultiplier) || !positive(desc.collisionDistanceMultiplier) || desc.packetSizeMultiplier == 0) {
        report.refuse("fluid: spacing, density and the length multipliers must be positive and finite");
        return false;
    }
    // This test runs after the positivity check above, so NaN and infinity have already been
    // refused. The bounds 1 and 8 are inclusive.
    if (desc.kernelRadiusMultiplier < 1.0f || desc.kernelRadiusMultiplier > 8.0f) {
        report.refuse("fluid: kernel radius multiplier %g is outside 1..8", desc.kernelRadiusMultiplier);
        return false;
    }
    if (!nonNegative(desc.stiffness) || !nonNegative(desc.viscosity) || !nonNegative(desc.surfaceTension) || !nonNegative(desc.damping)
        || !unitInterval(desc.restitutionForStaticShapes) || !unitInterval(desc.dynamicFrictionForStaticShapes)
        || !unitInterval(desc.restitutionForDynamicShapes) || !unitInterval(desc.dynamicFrictionForDynamicShapes)) {
        report.refuse("fluid: stiffness, viscosity, surface tension and damping must be finite and not negative, "
                      "restitutions and frictions within [0, 1]");
        return false;
    }
    if (desc.simulationMethod != NX_F_SPH && desc.simulationMethod != NX_F_NO_PARTICLE_INTERACTION) {
        report.refuse("fluid: unknown simulation method %u", desc.simulationMethod);
        return false;
    }
    // The hardware flag is tested before the general unknown-flag mask so that it gets its own
    // message. Otherwise it would be reported only as an unknown flag.
    if (desc.flags & NX_FF_HARDWARE) {
        report.refuse("fluid: no physics hardware; clear the hardware flag");
        return false;
    }
    if (desc.flags & ~NxU32 {NX_FF_VISUALIZATION | NX_FF_ENABLED}) {
        report.refuse("fluid: unknown flags 0x%X", desc.flags);
        return false;
    }
    // Both the initial data and the write-back data have their strides checked, because Fluid
    // reads the first and writes the second.
    if (!checkParticleData(desc.initialParticleData, report) || !checkParticleData(desc.particlesWriteData, report))
        return false;
    const NxParticleData& initial = desc.initialParticleData;
    // Fluid::addInitialParticles reads bufferPos for every one of the count entries without
    // testing it for null. This block is what guarantees positions exist whenever the count is
    // positive, and that the count does not exceed the store's capacity.
    if (initial.numParticlesPtr && *initial.numParticlesPtr > 0) {
        if (!initial.bufferPos) {
            report.refuse("fluid: initial particles need positions");
            return false;
        }
        if (*initial.numParticlesPtr > desc.maxParticles) {
            report.refuse("fluid: %u initial particles exceed maxParticles %u", *initial.numParticlesPtr, desc.maxParticles);
            return false;
        }
    }
    return true;
}

// Pose, type, opening shape, size and rate, jitter, and flags are checked in that order. Each
// check returns on its first failure.
bool checkEmitterDesc(const NxFluidEmitterDesc& desc, const ErrorReport& report)
{
    if (!isRigidPose(desc.relPose)) {
        report.refuse("emitter: pose is not a finite rotation and translation");
        return false;
    }
    if (desc.type != NX_FE_CONSTANT_FLOW_RATE) {
        report.refuse("emitter: only constant flow rate emitters are supported");
        return false;
    }
    if (desc.shape != NX_FE_RECTANGULAR && desc.shape != NX_FE_ELLIPSE) {
        report.refuse("emitter: unknown emitter shape %u", desc.shape);
        return false;
    }
    if (!positive(desc.dimensionX) || !positive(desc.dimensionY) || !positive(desc.rate)) {
        report.refuse("emitter: dimensions and rate must be positive and finite");
        return false;
    }
    // isFinite runs first, so the per-component < 0 tests only ever see finite offsets.
    if (!isFinite(desc.randomPos) || desc.randomPos.x < 0 || desc.randomPos.y < 0 || desc.randomPos.z < 0 || !nonNegative(desc.randomAngle)
        || !nonNegative(desc.fluidVelocityMagnitude) || !nonNegative(desc.particleLifetime) || !nonNegative(desc.repulsionCoefficient)) {
        report.refuse("emitter: random offsets, angle, speed, lifetime and repulsion must be finite and not negative");
        return false;
    }
    // Only the visualization, enabled and add-body-velocity flags are accepted.
    if (desc.flags & ~NxU32 {NX_FEF_VISUALIZATION | NX_FEF_ENABLED | NX_FEF_ADD_BODY_VELOCITY}) {
        report.refuse("emitter: unknown flags 0x%X", desc.flags);
        return false;
    }
    return true;
}

} // namespace fluidsdk
