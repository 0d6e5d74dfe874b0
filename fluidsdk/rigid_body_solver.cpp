// Sequential-impulse rigid-body step. Contacts come from corner, closest-point and sphere tests;
// a small position bias removes overlap beyond the skin width, and bodies that stay slow for a
// moment go to sleep, so a box resting on the ground neither sinks nor jitters.
#include "fluidsdk/rigid_body_solver.h"

#include <algorithm>
#include <cmath>

namespace fluidsdk {

namespace {

// Each batch of contact rows is relaxed this many times. Each pass applies a normal impulse and
// then friction to every row in order, so later rows see the velocity changes of earlier ones.
constexpr int kIterations = 12;
constexpr float kPositionBias = 0.2f;
// Restitution sets a bounce target only when the closing speed along the normal exceeds this.
constexpr float kBounceThreshold = 1.0f; // slower impacts do not bounce
// This is in seconds of continuous slowness. With dt 0.01 it takes about 40 slow steps in a row.
constexpr float kTimeToSleep = 0.4f;

// Corner k runs from 0 to 7. Bits 0, 1 and 2 of k choose the sign of the x, y and z half-extent,
// so k = 5 is (+x, -y, +z) in box space before the pose moves it to world space.
NxVec3 boxCorner(const NxMat34& pose, const NxVec3& e, int k)
{
    const NxVec3 local {(k & 1) ? e.x : -e.x, (k & 2) ? e.y : -e.y, (k & 4) ? e.z : -e.z};
    return pose * local;
}

// Closest point of a box (pose, half-extents) to p; inside gives the point itself.
NxVec3 closestPointOnBox(const NxMat34& pose, const NxVec3& e, const NxVec3& p, bool& inside)
{
    // The transposed rotation serves as the inverse only while M is orthonormal, which
    // orthonormalize in step keeps true.
    const NxVec3 local = pose.M.transposed() * (p - pose.t);
    const NxVec3 clamped {std::clamp(local.x, -e.x, e.x), std::clamp(local.y, -e.y, e.y), std::clamp(local.z, -e.z, e.z)};
    // Exact comparison is used: equality means no coordinate was clamped, so points on the surface
    // also count as inside.
    inside = clamped == local;
    return pose * clamped;
}

// For a point inside a box: the face normal (world) of least penetration and that depth.
NxVec3 leastPenetrationAxis(const NxMat34& pose, const NxVec3& e, const NxVec3& p, float& depth)
{
    const NxVec3 local = pose.M.transposed() * (p - pose.t);
    // These are the distances from the point to each pair of faces, and the smallest is the
    // cheapest way out. For local (0.9, 0, 0.2) in half-extents (1, 1, 1) the gaps are (0.1, 1,
    // 0.8), so the axis is x and the depth is 0.1.
    const float gaps[3] = {e.x - std::fabs(local.x), e.y - std::fabs(local.y), e.z - std::fabs(local.z)};
    const float coords[3] = {local.x, local.y, local.z};
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (gaps[i] < gaps[axis])
            axis = i;
    depth = gaps[axis];
    const NxVec3 column = pose.M.getColumn(axis);
    // The sign of the coordinate picks the face on the point's side, so the normal points outward
    // through the nearer face.
    return coords[axis] < 0 ? -column : column;
}

void addContact(std::vector<RigidContact>& out, Actor& a, Actor& b, const NxVec3& point, const NxVec3& normal, float depth, float margin)
{
    if (depth > -margin)
        out.push_back({&a, &b, point, normal, depth});
}

// This computes R * diag(d) * R^T. Scaling entry j of each row by d[j] forms R * diag(d), which is
// then multiplied by R transposed.
NxMat33 worldInverseInertia(const Actor& actor)
{
    const NxMat33& r = actor.getGlobalPose().M;
    NxMat33 scaled = r;
    const NxVec3& d = actor.body().inverseInertia;
    for (int i = 0; i < 3; ++i)
        scaled.row[i] = {r.row[i].x * d.x, r.row[i].y * d.y, r.row[i].z * d.z};
    return scaled * r.transposed();
}

// One side of a contact as the solver sees it. Null v and w mark a non-simulated actor, which has
// zero inverse mass and ignores impulses.
struct SolverBody {
    float inverseMass = 0;
    NxMat33 inverseInertia;
    NxVec3* v = nullptr;
    NxVec3* w = nullptr;
};

// A non-simulated actor returns the empty SolverBody, so it acts as an immovable side.
SolverBody solverBody(Actor& actor)
{
    SolverBody s;
    if (!actor.simulated())
        return s;
    s.inverseMass = actor.body().inverseMass;
    s.inverseInertia = worldInverseInertia(actor);
    // These point into the actor's BodyState, so impulses change the actor's velocities directly.
    s.v = &actor.body().linearVelocity;
    s.w = &actor.body().angularVelocity;
    return s;
}

// The velocity of the material point at offset r is v + w × r. An immovable side contributes zero.
NxVec3 velocityAt(const SolverBody& s, const NxVec3& r) { return s.v ? *s.v + s.w->cross(r) : NxVec3 {0, 0, 0}; }

// The linear velocity changes by J times the inverse mass, and the angular velocity by the world
// inverse inertia times (r × J).
void applyImpulse(SolverBody& s, const NxVec3& r, const NxVec3& impulse)
{
    if (!s.v)
        return;
    *s.v += impulse * s.inverseMass;
    *s.w += s.inverseInertia * r.cross(impulse);
}

// The sum is 1/m_a + 1/m_b plus ((I^-1 (r × n)) × r)·n for each moving side. Its inverse converts
// a velocity error along n into an impulse. Two immovable sides give k = 0 and a result of 0, so
// no impulse is applied.
float effectiveMass(const SolverBody& a, const NxVec3& ra, const SolverBody& b, const NxVec3& rb, const NxVec3& n)
{
    float k = a.inverseMass + b.inverseMass;
    if (a.v)
        k += (a.inverseInertia * ra.cross(n)).cross(ra).dot(n);
    if (b.v)
        k += (b.inverseInertia * rb.cross(n)).cross(rb).dot(n);
    return k > 0 ? 1.0f / k : 0.0f;
}

// Rodrigues' formula gives the rotation by |w|·dt about the axis w/|w|. Below 1e-9 radians the
// default NxMat33 is returned, which avoids dividing by a near-zero magnitude.
NxMat33 rotationFromAngularStep(const NxVec3& w, float dt)
{
    const float angle = w.magnitude() * dt;
    NxMat33 r;
    if (angle < 1e-9f)
        return r;
    const NxVec3 k = w * (1.0f / w.magnitude());
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    r.row[0] = {t * k.x * k.x + c, t * k.x * k.y - s * k.z, t * k.x * k.z + s * k.y};
    r.row[1] = {t * k.x * k.y + s * k.z, t * k.y * k.y + c, t * k.y * k.z - s * k.x};
    r.row[2] = {t * k.x * k.z - s * k.y, t * k.y * k.z + s * k.x, t * k.z * k.z + c};
    return r;
}

// Gram-Schmidt is applied to the first two columns, and the third is rebuilt as their cross
// product. This stops repeated incremental rotations from drifting away from a rotation.
void orthonormalize(NxMat33& m)
{
    NxVec3 x = m.getColumn(0), y = m.getColumn(1);
    x *= 1.0f / x.magnitude();
    y -= x * x.dot(y);
    y *= 1.0f / y.magnitude();
    const NxVec3 z = x.cross(y);
    m.row[0] = {x.x, y.x, z.x};
    m.row[1] = {x.y, y.y, z.y};
    m.row[2] = {x.z, y.z, z.z};
}

} // namespace

// Side a is handled as a sphere or, for any other type, as a box. Side b may be a plane, a sphere
// or a box. Every contact normal points from b toward a.
void collideBodyShape(Actor& a, const Shape& sa, Actor& b, const Shape& sb, float margin, std::vector<RigidContact>& out)
{
    const NxMat34 poseA = sa.getGlobalPose();
    const NxMat34 poseB = sb.getGlobalPose();
    const ShapeGeometry& ga = sa.geometry();
    const ShapeGeometry& gb = sb.geometry();
    if (ga.type == NX_SHAPE_SPHERE) {
        const NxVec3 c = poseA.t;
        const float r = ga.radius;
        if (gb.type == NX_SHAPE_PLANE) {
            const NxVec3 n = poseB.M * gb.planeNormal;
            // The world plane is the set of points x with n·x = d, where the plane's constant is
            // shifted by the pose translation.
            const float d = gb.planeD + n.dot(poseB.t);
            // The contact sits at the sphere's deepest point along -n. Depth is the radius minus
            // the centre's height above the plane, so r 0.5 at height 0.4 gives 0.1.
            addContact(out, a, b, c - n * r, n, r - (n.dot(c) - d), margin);
        } else if (gb.type == NX_SHAPE_SPHERE) {
            const NxVec3 delta = c - poseB.t;
            const float len = delta.magnitude();
            // Coincident centres have no direction, so +y keeps the normal unit length.
            const NxVec3 n = len > 1e-9f ? delta * (1.0f / len) : NxVec3 {0, 1, 0};
            addContact(out, a, b, c - n * r, n, r + gb.radius - len, margin);
        } else {
            bool inside = false;
            const NxVec3 q = closestPointOnBox(poseB, gb.halfExtents, c, inside);
            // When the centre lies inside the box, the nearest face gives the normal, and the
            // depth adds the radius to how far the centre is inside.
            if (inside) {
                float depth = 0;
                const NxVec3 n = leastPenetrationAxis(poseB, gb.halfExtents, c, depth);
                addContact(out, a, b, c - n * r, n, r + depth, margin);
            } else {
                const NxVec3 delta = c - q;
                const float len = delta.magnitude();
                // The centre is outside here, so it differs from the clamped point and len is
                // above zero.
                addContact(out, a, b, q, delta * (1.0f / len), r - len, margin);
            }
        }
        return;
    }
    // a is a box
    const NxVec3& ea = ga.halfExtents;
    if (gb.type == NX_SHAPE_PLANE) {
        const NxVec3 n = poseB.M * gb.planeNormal;
        const float d = gb.planeD + n.dot(poseB.t);
        // All 8 corners are tested. Corners farther above the plane than the margin are dropped by
        // addContact, and d - n·p is positive for a corner below the plane.
        for (int k = 0; k < 8; ++k) {
            const NxVec3 p = boxCorner(poseA, ea, k);
            addContact(out, a, b, p, n, d - n.dot(p), margin);
        }
    } else if (gb.type == NX_SHAPE_SPHERE) {
        bool inside = false;
        const NxVec3 q = closestPointOnBox(poseA, ea, poseB.t, inside);
        if (inside) {
            float depth = 0;
            const NxVec3 n = leastPenetrationAxis(poseA, ea, poseB.t, depth);
            // The normal points out of box a, so it is negated to run from sphere b toward a.
            addContact(out, a, b, poseB.t, -n, gb.radius + depth, margin);
        } else {
            // The vector runs from the sphere centre to the box surface, which is from b toward a.
            const NxVec3 delta = q - poseB.t;
            const float len = delta.magnitude();
            addContact(out, a, b, q, delta * (1.0f / len), gb.radius - len, margin);
        }
    } else {
        // Box against box: corners of each inside the other (edge-edge crossings are not sought).
        for (int k = 0; k < 8; ++k) {
            const NxVec3 p = boxCorner(poseA, ea, k);
            bool inside = false;
            // The inside test uses extents grown by margin, while the depth below uses the true
            // extents. Corners in that rim therefore get negative depth and become speculative
            // contacts.
            closestPointOnBox(poseB, gb.halfExtents + NxVec3 {margin, margin, margin}, p, inside);
            if (!inside)
                continue;
            float depth = 0;
            const NxVec3 n = leastPenetrationAxis(poseB, gb.halfExtents, p, depth);
            addContact(out, a, b, p, n, depth, margin);
        }
        for (int k = 0; k < 8; ++k) {
            const NxVec3 p = boxCorner(poseB, gb.halfExtents, k);
            bool inside = false;
            closestPointOnBox(poseA, ea + NxVec3 {margin, margin, margin}, p, inside);
            if (!inside)
                continue;
            float depth = 0;
            const NxVec3 n = leastPenetrationAxis(poseA, ea, p, depth);
            // A's outward normal points toward b, so it is negated to keep the b-to-a convention.
            addContact(out, a, b, p, -n, depth, margin);
        }
    }
}

// Only a's first shape is tested, against every shape of b. Bounding spheres reject distant pairs
// first.
void RigidBodySolver::collectContacts(const std::vector<std::unique_ptr<Actor>>& actors, float margin)
{
    contacts_.clear();
    for (std::size_t i = 0; i < actors.size(); ++i) {
        Actor& a = *actors[i];
        if (!a.simulated())
            continue;
        const Shape& sa = a.shape(0);
        const float reachA = sa.boundingRadius() + margin;
        for (std::size_t j = 0; j < actors.size(); ++j) {
            Actor& b = *actors[j];
            // Each pair of simulated bodies once; both asleep means nothing to do.
            if (i == j || (b.simulated() && j < i))
                continue;
            // A sleeping body touching an awake one is still collected, so that contact can wake
            // it.
            if (a.body().sleeping && (!b.simulated() || b.body().sleeping))
                continue;
            for (NxU32 s = 0; s < b.getNbShapes(); ++s) {
                const Shape& sb = b.shape(s);
                // Planes skip the bounding-sphere test.
                if (sb.getType() != NX_SHAPE_PLANE) {
                    const NxVec3 delta = sa.getGlobalPose().t - sb.getGlobalPose().t;
                    const float reach = reachA + sb.boundingRadius();
                    // Squared lengths avoid a square root. Radii of 0.5 and 0.5 with margin 0.05
                    // reach up to 1.05.
                    if (delta.dot(delta) > reach * reach)
                        continue;
                }
                collideBodyShape(a, sa, b, sb, margin, contacts_);
            }
        }
    }
}

// The order is: gravity and damping, contacts with a speculative margin, waking, batched impulse
// solving, and then integration with the sleep test. Contacts are collected after gravity, so the
// margin reflects this step's speeds.
void RigidBodySolver::step(const std::vector<std::unique_ptr<Actor>>& actors, const RigidStepSettings& settings)
{
    const float dt = settings.dt;
    for (const auto& actor : actors) {
        if (!actor->simulated() || actor->body().sleeping)
            continue;
        BodyState& body = actor->body();
        body.linearVelocity += settings.gravity * dt;
        // Damping scales by 1 - c·dt, clamped at 0 so a large c·dt stops the body instead of
        // reversing it.
        body.linearVelocity *= std::max(0.0f, 1.0f - body.linearDamping * dt);
        body.angularVelocity *= std::max(0.0f, 1.0f - body.angularDamping * dt);
    }

    // Margin: contacts that may close within this step are solved speculatively.
    float fastest = 0;
    for (const auto& actor : actors)
        if (actor->simulated())
            fastest = std::max(fastest, actor->body().linearVelocity.magnitude());
    // A body moving at 10 with dt 0.01 widens the margin by 0.1 beyond the skin width.
    collectContacts(actors, settings.skinWidth + fastest * dt);

    for (RigidContact& c : contacts_) {
        // Touching bodies wake each other.
        if (c.b->simulated() && c.a->body().sleeping != c.b->body().sleeping) {
            c.a->body().sleeping = c.b->body().sleeping = false;
            c.a->body().restingSteps = c.b->body().restingSteps = 0;
        }
    }

    struct Row {
        SolverBody a, b;
        NxVec3 ra, rb, n, t1, t2;
        float kn, kt1, kt2, bias, normalImpulse = 0, tangentImpulse1 = 0, tangentImpulse2 = 0;
    };
    // Solved rows live on the stack in small batches; large contact sets are handled in turn.
    constexpr std::size_t kBatch = 64;
    // Each batch finishes all its iterations before the next begins.
    for (std::size_t first = 0; first < contacts_.size(); first += kBatch) {
        Row rows[kBatch];
        const std::size_t count = std::min(kBatch, contacts_.size() - first);
        for (std::size_t i = 0; i < count; ++i) {
            const RigidContact& c = contacts_[first + i];
            Row& row = rows[i];
            row.a = solverBody(*c.a);
            row.b = solverBody(*c.b);
            // Lever arms run from each actor's global position to the contact point.
            row.ra = c.point - c.a->getGlobalPosition();
            row.rb = c.point - c.b->getGlobalPosition();
            row.n = c.normal;
            // The cross product uses x unless n lies close to x, in which case it uses y, so t1
            // never degenerates.
            row.t1 = std::fabs(row.n.x) < 0.9f ? row.n.cross({1, 0, 0}) : row.n.cross({0, 1, 0});
            row.t1 *= 1.0f / row.t1.magnitude();
            row.t2 = row.n.cross(row.t1);
            row.kn = effectiveMass(row.a, row.ra, row.b, row.rb, row.n);
            row.kt1 = effectiveMass(row.a, row.ra, row.b, row.rb, row.t1);
            row.kt2 = effectiveMass(row.a, row.ra, row.b, row.rb, row.t2);
            // A negative value means the bodies are closing.
            const float approach = (velocityAt(row.a, row.ra) - velocityAt(row.b, row.rb)).dot(row.n);
            if (c.depth < 0)
                row.bias = c.depth / dt; // may approach until touching
            else
                row.bias = kPositionBias / dt * std::max(0.0f, c.depth - settings.skinWidth);
            // Restitution 0 leaves the bias as it is.
            if (approach < -kBounceThreshold)
                row.bias = std::max(row.bias, -settings.restitution * approach);
        }
        for (int iteration = 0; iteration < kIterations; ++iteration) {
            for (std::size_t i = 0; i < count; ++i) {
                Row& row = rows[i];
                NxVec3 rel = velocityAt(row.a, row.ra) - velocityAt(row.b, row.rb);
                float impulse = (row.bias - rel.dot(row.n)) * row.kn;
                // The accumulated total stays at or above 0, so the contact only pushes. A later
                // iteration can still take back an earlier excess.
                const float total = std::max(0.0f, row.normalImpulse + impulse);
                impulse = total - row.normalImpulse;
                row.normalImpulse = total;
                applyImpulse(row.a, row.ra, row.n * impulse);
                applyImpulse(row.b, row.rb, row.n * -impulse);

                // Each tangent total is clamped on its own to friction times the current normal
                // total.
                const float limit = settings.friction * row.normalImpulse;
                // The relative velocity is recomputed because the normal impulse has just changed
                // it.
                rel = velocityAt(row.a, row.ra) - velocityAt(row.b, row.rb);
                float f1 = -rel.dot(row.t1) * row.kt1;
                const float total1 = std::clamp(row.tangentImpulse1 + f1, -limit, limit);
                f1 = total1 - row.tangentImpulse1;
                row.tangentImpulse1 = total1;
                float f2 = -rel.dot(row.t2) * row.kt2;
                const float total2 = std::clamp(row.tangentImpulse2 + f2, -limit, limit);
                f2 = total2 - row.tangentImpulse2;
                row.tangentImpulse2 = total2;
                const NxVec3 friction = row.t1 * f1 + row.t2 * f2;
                applyImpulse(row.a, row.ra, friction);
                applyImpulse(row.b, row.rb, -friction);
            }
        }
    }

    for (const auto& actor : actors) {
        if (!actor->simulated() || actor->body().sleeping)
            continue;
        BodyState& body = actor->body();
        NxMat34& pose = actor->pose();
        pose.t += body.linearVelocity * dt;
        // The increment is multiplied from the left, which treats angular velocity as world-space.
        pose.M = rotationFromAngularStep(body.angularVelocity, dt) * pose.M;
        orthonormalize(pose.M);
        const bool slow = body.linearVelocity.dot(body.linearVelocity) < settings.sleepLinearVelocitySquared
            && body.angularVelocity.dot(body.angularVelocity) < settings.sleepAngularVelocitySquared;
        // Slow steps are counted consecutively, and any fast step resets the count.
        body.restingSteps = slow ? body.restingSteps + 1 : 0;
        if (body.restingSteps * dt >= kTimeToSleep) {
            body.sleeping = true;
            // Velocities are zeroed so a woken body starts from rest.
            body.linearVelocity = {0, 0, 0};
            body.angularVelocity = {0, 0, 0};
        }
    }
}

} // namespace fluidsdk
