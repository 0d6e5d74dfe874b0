// The fluid SDK's one public header: the physics SDK objects the program talks to (SDK, scenes,
// materials, actors and shapes, compartments, SPH fluids and their emitters), the descriptors that
// create them and the small math types they use. Everything behind these interfaces is private to
// fluidsdk/. A CPU engine: particle fluids after Mueller et al. 2003 plus simple rigid bodies.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

using NxU32 = std::uint32_t;
using NxI32 = std::int32_t;
using NxF32 = float;
using NxReal = float;

// ---------------------------------------------------------------------------------------------
// Math

struct NxVec3 {
    NxReal x = 0, y = 0, z = 0;
    constexpr NxVec3() = default;
    constexpr NxVec3(NxReal ax, NxReal ay, NxReal az)
        : x(ax)
        , y(ay)
        , z(az)
    { }
    constexpr NxVec3 operator+(const NxVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr NxVec3 operator-(const NxVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr NxVec3 operator-() const { return {-x, -y, -z}; }
    constexpr NxVec3 operator*(NxReal s) const { return {x * s, y * s, z * s}; }
    NxVec3& operator+=(const NxVec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    NxVec3& operator-=(const NxVec3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    NxVec3& operator*=(NxReal s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr NxReal dot(const NxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr NxVec3 cross(const NxVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    NxReal magnitude() const { return std::sqrt(dot(*this)); }
    constexpr bool operator==(const NxVec3& o) const = default;
};

// 3x3 matrix stored by rows; multiplying a vector applies the rows.
struct NxMat33 {
    NxVec3 row[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    void setRow(int i, const NxVec3& r) { row[i] = r; }
    const NxVec3& getRow(int i) const { return row[i]; }
    NxVec3 getColumn(int i) const
    {
        return i == 0 ? NxVec3(row[0].x, row[1].x, row[2].x)
            : i == 1  ? NxVec3(row[0].y, row[1].y, row[2].y)
                      : NxVec3(row[0].z, row[1].z, row[2].z);
    }
    NxVec3 operator*(const NxVec3& v) const { return {row[0].dot(v), row[1].dot(v), row[2].dot(v)}; }
    NxMat33 operator*(const NxMat33& o) const
    {
        NxMat33 r;
        for (int i = 0; i < 3; ++i)
            r.row[i] = {row[i].dot(o.getColumn(0)), row[i].dot(o.getColumn(1)), row[i].dot(o.getColumn(2))};
        return r;
    }
    NxMat33 transposed() const { return NxMat33 {{getColumn(0), getColumn(1), getColumn(2)}}; }
};

// Rigid transform: rotation M, then translation t.
struct NxMat34 {
    NxMat33 M;
    NxVec3 t;
    NxVec3 operator*(const NxVec3& v) const { return M * v + t; }
    NxMat34 operator*(const NxMat34& o) const { return {M * o.M, M * o.t + t}; }
};

// A small growable array for descriptor lists.
template <typename T> class NxArray {
public:
    void pushBack(const T& v) { items_.push_back(v); }
    NxU32 size() const { return static_cast<NxU32>(items_.size()); }
    const T& operator[](NxU32 i) const { return items_[i]; }
    void clear() { items_.clear(); }

private:
    std::vector<T> items_;
};

// ---------------------------------------------------------------------------------------------
// SDK
//
// Every enumeration has a fixed underlying type, so a value the SDK does not know (and refuses)
// is still a value of its type.

// Callers may pass an error stream; every refused call explains itself there.
class NxUserOutputStream {
public:
    virtual ~NxUserOutputStream() = default;
    virtual void reportError(const char* message) = 0;
};

// The SDK manages its own aligned storage; there is no allocator hook, callers pass null.
class NxUserAllocator;

enum NxSDKCreateError : NxI32 {
    NXCE_NO_ERROR = 0,
    NXCE_WRONG_VERSION = 1,
    NXCE_DESCRIPTOR_INVALID = 2,
    NXCE_ALLOCATOR_UNSUPPORTED = 3,
};

enum NxHWVersion : NxI32 { NX_HW_VERSION_NONE = 0 };

enum NxSDKFlag : NxU32 { NX_SDKF_NO_HARDWARE = 1 };

// The hardware page, convex, heap and cache sizes describe accelerator resources; this CPU engine
// checks them for sanity and has no use for them otherwise.
struct NxPhysicsSDKDesc {
    NxU32 hwPageSize = 65536;
    NxU32 hwPageMax = 256;
    NxU32 hwConvexMax = 2048;
    NxU32 cookerThreadMask = 0;
    NxU32 flags = 0;
    NxU32 gpuHeapSize = 32;
    NxU32 meshCacheSize = 0xFFFFFFFFu;
    // Workers in the pool shared by every multithreaded scene; 0 = one per hardware thread.
    NxU32 workerThreadCount = 0;
    // The same bits on every x86-64 processor: the SPH passes of the baseline instruction set
    // without fused multiply-adds and with exact square roots, instead of the widest build.
    bool portableResults = false;
};

// SDK-wide parameters for setParameter.
enum NxParameter : NxI32 {
    NX_SKIN_WIDTH = 1, // allowed rigid-body interpenetration (m)
    NX_DEFAULT_SLEEP_LIN_VEL_SQUARED = 2, // bodies slower than this (and below) go to sleep
    NX_DEFAULT_SLEEP_ANG_VEL_SQUARED = 3,
    NX_CONTINUOUS_CD = 8, // swept particle collision; always on in this engine
    NX_CCD_EPSILON = 73, // margin kept by swept collision (m)
};

class NxScene;
struct NxSceneDesc;

class NxPhysicsSDK {
public:
    virtual NxU32 getNbPPUs() const = 0;
    virtual NxHWVersion getHWVersion() const = 0;
    // False for an unknown parameter or a value out of its range.
    virtual bool setParameter(NxParameter parameter, NxReal value) = 0;
    virtual NxReal getParameter(NxParameter parameter) const = 0;
    virtual NxScene* createScene(const NxSceneDesc& desc) = 0;
    // Waits for a running step of that scene, then destroys it with everything in it.
    virtual void releaseScene(NxScene& scene) = 0;
    // Releases every remaining scene and the SDK itself.
    virtual void release() = 0;

protected:
    virtual ~NxPhysicsSDK() = default;
};

// Version word: major<<24 | minor<<16 | patch<<8. Versions 2.8.1 to 2.8.4 are served; any other
// word, a non-null allocator or an invalid descriptor gives null (and the reason in errorCode and
// on outputStream when given).
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator, NxUserOutputStream* outputStream,
    const NxPhysicsSDKDesc& desc, NxSDKCreateError* errorCode, const char* applicationId);

// ---------------------------------------------------------------------------------------------
// Scene

enum NxSceneFlags : NxU32 {
    NX_SF_SIMULATE_SEPARATE_THREAD = 0x04, // simulate returns at once; the step runs elsewhere
    NX_SF_ENABLE_MULTITHREAD = 0x08, // the step's work is spread over the shared pool
    NX_SF_DISABLE_SCENE_MUTEX = 0x40, // scenes take no lock; accepted as is
};

enum NxSimulationType : NxI32 { NX_SIMULATION_SW = 0, NX_SIMULATION_HW = 1 };

enum NxTimeStepMethod : NxI32 { NX_TIMESTEP_FIXED = 0, NX_TIMESTEP_VARIABLE = 1 };

enum NxSimulationStatus : NxI32 { NX_RIGID_BODY_FINISHED = 1 << 0, NX_ALL_FINISHED = NX_RIGID_BODY_FINISHED };

struct NxSceneDesc {
    NxVec3 gravity {0, 0, 0};
    NxU32 flags = 0;
    NxSimulationType simType = NX_SIMULATION_SW;
    NxReal maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod timeStepMethod = NX_TIMESTEP_FIXED;
};

enum NxCombineMode : NxI32 { NX_CM_AVERAGE = 0, NX_CM_MIN = 1, NX_CM_MULTIPLY = 2, NX_CM_MAX = 3 };

enum NxMaterialFlag : NxU32 { NX_MF_ANISOTROPIC = 1 };

// Soft contact springs are not supported; a material with one is refused.
struct NxSpringDesc {
    NxReal spring = 0, damper = 0, targetValue = 0;
};

struct NxMaterialDesc {
    NxReal dynamicFriction = 0;
    NxReal staticFriction = 0;
    NxReal restitution = 0;
    NxReal dynamicFrictionV = 0; // the anisotropic pair; refused with NX_MF_ANISOTROPIC
    NxReal staticFrictionV = 0;
    NxVec3 dirOfAnisotropy {1, 0, 0};
    NxU32 flags = 0;
    NxCombineMode frictionCombineMode = NX_CM_AVERAGE;
    NxCombineMode restitutionCombineMode = NX_CM_AVERAGE;
    const NxSpringDesc* spring = nullptr;
};

class NxMaterial {
public:
    // False (material unchanged) for negative or non-finite values, restitution above 1,
    // unknown combine modes, anisotropic friction or a spring.
    virtual bool loadFromDesc(const NxMaterialDesc& desc) = 0;
    virtual void saveToDesc(NxMaterialDesc& desc) const = 0;

protected:
    virtual ~NxMaterial() = default;
};

enum NxShapeType : NxI32 { NX_SHAPE_PLANE = 0, NX_SHAPE_SPHERE = 1, NX_SHAPE_BOX = 2 };

struct NxShapeDesc {
    NxShapeType type;
    NxMat34 localPose; // relative to the actor
    NxU32 materialIndex = 0;
    virtual ~NxShapeDesc() = default;

protected:
    explicit NxShapeDesc(NxShapeType t)
        : type(t)
    { }
    NxShapeDesc(const NxShapeDesc&) = default;
    NxShapeDesc& operator=(const NxShapeDesc&) = default;
};

// The plane n.x = d; the half-space below it is solid. Planes belong to static actors only.
struct NxPlaneShapeDesc : NxShapeDesc {
    NxVec3 normal {0, 1, 0};
    NxReal d = 0;
    NxPlaneShapeDesc()
        : NxShapeDesc(NX_SHAPE_PLANE)
    { }
};

struct NxSphereShapeDesc : NxShapeDesc {
    NxReal radius = 1;
    NxSphereShapeDesc()
        : NxShapeDesc(NX_SHAPE_SPHERE)
    { }
};

struct NxBoxShapeDesc : NxShapeDesc {
    NxVec3 dimensions {1, 1, 1}; // half-extents
    NxBoxShapeDesc()
        : NxShapeDesc(NX_SHAPE_BOX)
    { }
};

enum NxBodyFlag : NxU32 { NX_BF_KINEMATIC = 1 << 7 };

// With a body an actor is dynamic. A mass of 0 takes the mass from the actor's density.
struct NxBodyDesc {
    NxReal mass = 0;
    NxVec3 linearVelocity {0, 0, 0};
    NxVec3 angularVelocity {0, 0, 0};
    NxReal linearDamping = 0;
    NxReal angularDamping = 0.05f;
    NxU32 flags = 0;
};

struct NxActorDesc {
    NxArray<NxShapeDesc*> shapes; // static actors: one or more; dynamic actors: exactly one
    const NxBodyDesc* body = nullptr;
    NxReal density = 0;
    NxMat34 globalPose;
    NxU32 flags = 0; // accepted; no actor flag changes this engine's behaviour
};

class NxActor;

class NxShape {
public:
    virtual NxShapeType getType() const = 0;
    virtual NxActor& getActor() const = 0;
    virtual NxMat34 getGlobalPose() const = 0;

protected:
    virtual ~NxShape() = default;
};

class NxActor {
public:
    virtual NxShape* const* getShapes() const = 0;
    virtual NxU32 getNbShapes() const = 0;
    virtual bool isDynamic() const = 0;
    virtual void raiseBodyFlag(NxBodyFlag flag) = 0;
    virtual bool readBodyFlag(NxBodyFlag flag) const = 0;
    virtual NxMat34 getGlobalPose() const = 0;
    virtual NxVec3 getGlobalPosition() const = 0;
    virtual NxVec3 getLinearVelocity() const = 0;
    virtual NxReal getMass() const = 0;

protected:
    virtual ~NxActor() = default;
};

enum NxCompartmentType : NxI32 { NX_SCT_RIGIDBODY = 0, NX_SCT_FLUID = 1 };

enum NxDeviceCode : NxU32 { NX_DC_CPU = 0xFFFF0000u };

// A fluid compartment groups fluids; this engine steps them with the scene, scaling their time
// step by timeScale. The grid-hash values are checked; neighbour search sizes its own cells.
struct NxCompartmentDesc {
    NxCompartmentType type = NX_SCT_FLUID;
    NxU32 deviceCode = NX_DC_CPU;
    NxReal gridHashCellSize = 100;
    NxU32 gridHashTablePower = 8;
    NxU32 flags = 0;
    NxU32 threadMask = 0;
    NxReal timeScale = 1;
};

class NxCompartment {
public:
    virtual NxReal getTimeScale() const = 0;

protected:
    virtual ~NxCompartment() = default;
};

// ---------------------------------------------------------------------------------------------
// Fluids

enum NxFluidSimulationMethod : NxI32 { NX_F_SPH = 1, NX_F_NO_PARTICLE_INTERACTION = 2 };

enum NxFluidFlag : NxU32 {
    NX_FF_VISUALIZATION = 1, // accepted; there is no debug drawing
    NX_FF_ENABLED = 8, // a disabled fluid is not stepped
    NX_FF_HARDWARE = 16, // refused: CPU engine
};

// Per-particle flags written into bufferFlag.
enum NxParticleFlag : NxU32 {
    NX_FP_COLLISION_WITH_STATIC = 1,
    NX_FP_COLLISION_WITH_DYNAMIC = 2,
};

// Particle buffers: read by initialParticleData (count from *numParticlesPtr, positions required,
// velocities and lifetimes optional) and written by fetchResults for particlesWriteData. Strides
// are in bytes. A lifetime of 0 means the particle lives forever.
struct NxParticleData {
    NxU32* numParticlesPtr = nullptr;
    NxF32* bufferPos = nullptr;
    NxU32 bufferPosByteStride = 0;
    NxF32* bufferVel = nullptr;
    NxU32 bufferVelByteStride = 0;
    NxF32* bufferLife = nullptr;
    NxU32 bufferLifeByteStride = 0;
    NxF32* bufferDensity = nullptr;
    NxU32 bufferDensityByteStride = 0;
    NxU32* bufferId = nullptr;
    NxU32 bufferIdByteStride = 0;
    NxU32* bufferFlag = nullptr;
    NxU32 bufferFlagByteStride = 0;
    NxF32* bufferCollisionNormal = nullptr;
    NxU32 bufferCollisionNormalByteStride = 0;
    const char* name = nullptr;
};

// Lengths derive from the rest spacing s = 1 / restParticlesPerMeter: kernel radius, the largest
// move per step, the distance kept from shapes and the packet edge (a multiple of the kernel
// radius) are the multipliers times s.
struct NxFluidDesc {
    NxU32 maxParticles = 32767;
    NxReal restParticlesPerMeter = 50;
    NxReal restDensity = 1000;
    NxReal kernelRadiusMultiplier = 1.2f;
    NxReal motionLimitMultiplier = 3.6f;
    NxReal collisionDistanceMultiplier = 0.12f;
    NxU32 packetSizeMultiplier = 16;
    NxReal stiffness = 20;
    NxReal viscosity = 6;
    NxReal surfaceTension = 0;
    NxReal damping = 0;
    NxReal restitutionForStaticShapes = 0.5f;
    NxReal dynamicFrictionForStaticShapes = 0.05f;
    NxReal restitutionForDynamicShapes = 0.5f;
    NxReal dynamicFrictionForDynamicShapes = 0.5f;
    NxU32 simulationMethod = NX_F_SPH;
    NxU32 flags = NX_FF_VISUALIZATION | NX_FF_ENABLED | NX_FF_HARDWARE;
    NxParticleData initialParticleData;
    NxParticleData particlesWriteData;
    NxCompartment* compartment = nullptr;
};

enum NxEmitterType : NxI32 { NX_FE_CONSTANT_PRESSURE = 1, NX_FE_CONSTANT_FLOW_RATE = 2 };

enum NxEmitterShape : NxI32 { NX_FE_RECTANGULAR = 1, NX_FE_ELLIPSE = 2 };

enum NxFluidEmitterFlag : NxU32 {
    NX_FEF_VISUALIZATION = 1, // accepted; there is no debug drawing
    NX_FEF_ENABLED = 8, // only an enabled emitter emits
    NX_FEF_ADD_BODY_VELOCITY = 16, // emitted particles inherit the frame body's velocity
};

// An emitter shoots particles along the z axis of its pose from a rectangle or ellipse of
// dimensionX by dimensionY in its xy plane. relPose is relative to frameShape's global pose
// (or the world without one). Constant flow rate emits rate x dt particles per step, carrying the
// fraction over; maxParticles > 0 stops it after that many. The repulsion coefficient keeps the
// opening clear: particles lingering in front of it are pushed out along the axis.
struct NxFluidEmitterDesc {
    NxMat34 relPose;
    NxShape* frameShape = nullptr;
    NxU32 type = NX_FE_CONSTANT_FLOW_RATE;
    NxU32 maxParticles = 0;
    NxU32 shape = NX_FE_RECTANGULAR;
    NxReal dimensionX = 0.25f;
    NxReal dimensionY = 0.25f;
    NxVec3 randomPos {0, 0, 0};
    NxReal randomAngle = 0;
    NxReal fluidVelocityMagnitude = 1;
    NxReal rate = 100;
    NxReal particleLifetime = 0;
    NxReal repulsionCoefficient = 1;
    NxU32 flags = NX_FEF_VISUALIZATION | NX_FEF_ENABLED | NX_FEF_ADD_BODY_VELOCITY;
    NxU32 randomSeed = 0x9E3779B9u;
    void* userData = nullptr;
    const char* name = nullptr;
};

class NxFluid;

class NxFluidEmitter {
public:
    virtual NxFluid& getFluid() const = 0;
    virtual NxShape* getFrameShape() const = 0;
    virtual NxU32 getNbParticlesEmitted() const = 0;

protected:
    virtual ~NxFluidEmitter() = default;
};

class NxFluid {
public:
    virtual NxFluidEmitter* createEmitter(const NxFluidEmitterDesc& desc) = 0;
    virtual void releaseEmitter(NxFluidEmitter& emitter) = 0;
    virtual NxU32 getNbEmitters() const = 0;
    virtual NxU32 getMaxParticles() const = 0;
    virtual NxScene& getScene() const = 0;

protected:
    virtual ~NxFluid() = default;
};

// ---------------------------------------------------------------------------------------------
// Statistics

struct NxSceneStatistic {
    NxI32 curValue;
    NxI32 maxValue;
    const char* name;
    NxI32 parent; // index of the parent entry, -1 for none
};

struct NxSceneStats2 {
    NxU32 numStats;
    const NxSceneStatistic* stats;
};

// ---------------------------------------------------------------------------------------------
// Scene interface. Creation and release calls are made while no step runs; simulate starts a
// step and fetchResults ends it. One thread steps a scene; different scenes may be stepped by
// different threads at once.

class NxScene {
public:
    virtual NxMaterial* getMaterialFromIndex(NxU32 index) = 0;
    virtual void setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method) = 0;
    virtual NxActor* createActor(const NxActorDesc& desc) = 0;
    virtual NxCompartment* createCompartment(const NxCompartmentDesc& desc) = 0;
    virtual NxFluid* createFluid(const NxFluidDesc& desc) = 0;
    virtual void releaseFluid(NxFluid& fluid) = 0;
    virtual NxU32 getNbActors() const = 0;
    virtual NxU32 getNbFluids() const = 0;
    virtual NxVec3 getGravity() const = 0;
    virtual NxU32 getFlags() const = 0;
    virtual NxSimulationType getSimType() const = 0;

    // Advances by elapsedTime in sub-steps set by setTiming. False for a non-finite or negative
    // time or while a step is still open.
    virtual bool simulate(NxReal elapsedTime) = 0;
    virtual void flushStream() = 0;
    // Ends the open step (waiting for it when block is set) and fills the fluids' write buffers.
    // Returns false when no step is open or, with block clear, the step is not done yet.
    virtual bool fetchResults(NxSimulationStatus status, bool block, NxU32* errorState) = 0;
    // Named counters with their maxima; safe to call from any thread at any time.
    virtual const NxSceneStats2* getStats2() const = 0;

protected:
    virtual ~NxScene() = default;
};
