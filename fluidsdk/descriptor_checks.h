// Validation of every descriptor before anything is created: sizes, counts and spacings must be
// positive, every value finite, every rotation a rotation, every kind known. A refused
// descriptor leaves the scene untouched and says why.
#pragma once

#include <cmath>

#include "fluidsdk/error_report.h"
#include "fluidsdk/fluid_sdk.h"

namespace fluidsdk {

inline bool isFinite(NxReal v) { return std::isfinite(v); }
inline bool isFinite(const NxVec3& v) { return isFinite(v.x) && isFinite(v.y) && isFinite(v.z); }
bool isRigidPose(const NxMat34& pose);

bool checkSdkDesc(const NxPhysicsSDKDesc& desc, const ErrorReport& report);
bool checkSceneDesc(const NxSceneDesc& desc, const ErrorReport& report);
bool checkMaterialDesc(const NxMaterialDesc& desc, const ErrorReport& report);
bool checkActorDesc(const NxActorDesc& desc, const ErrorReport& report);
bool checkCompartmentDesc(const NxCompartmentDesc& desc, const ErrorReport& report);
bool checkFluidDesc(const NxFluidDesc& desc, const ErrorReport& report);
bool checkEmitterDesc(const NxFluidEmitterDesc& desc, const ErrorReport& report);

} // namespace fluidsdk
