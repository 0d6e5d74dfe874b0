// Advances dynamic bodies by one sub-step: gravity, contacts against every other shape solved by
// sequential impulses (speculative, so fast bodies do not pass through), integration and sleep.
#pragma once

#include <memory>
#include <vector>

#include "fluidsdk/actor.h"
#include "fluidsdk/fluid_sdk.h"

namespace fluidsdk {

struct RigidStepSettings {
    NxVec3 gravity;
    float dt = 0;
    float skinWidth = 0.025f;
    float sleepLinearVelocitySquared = 0.0225f;
    float sleepAngularVelocitySquared = 0.0196f;
    float friction = 0.5f;
    float restitution = 0;
};

struct RigidContact {
    Actor* a; // a simulated body
    Actor* b; // the other actor (simulated or not)
    NxVec3 point;
    NxVec3 normal; // from b towards a
    float depth; // > 0 overlapping, < 0 a gap still to close
};

class RigidBodySolver {
public:
    void step(const std::vector<std::unique_ptr<Actor>>& actors, const RigidStepSettings& settings);

private:
    void collectContacts(const std::vector<std::unique_ptr<Actor>>& actors, float margin);
    std::vector<RigidContact> contacts_; // reused between steps
};

// Contacts of a body's sphere or box against another shape, appended to out; exposed for tests.
void collideBodyShape(Actor& a, const Shape& sa, Actor& b, const Shape& sb, float margin, std::vector<RigidContact>& out);

} // namespace fluidsdk
