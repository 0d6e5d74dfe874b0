// Swept particle collision against planes, spheres and boxes.
#include "fluidsdk/particle_collision.h"

#include <algorithm>
#include <cmath>

namespace fluidsdk {

namespace {

// Two rounds let a push out of one shape be corrected by the next; planes come last in each, so
// the ground always has the final word.
constexpr int kRounds = 2;

// Below this approach speed a contact is resting and does not bounce: restitution on a particle
// that gravity presses onto a shape each step would make it hop.
constexpr float kBounceThreshold = 2.0f; // m/s

// Restitution removes the approaching normal velocity and returns e times it; Coulomb friction
// removes at most mu times the normal velocity change from the tangential velocity (an impulse
// bounded by mu times the normal impulse), so a slide on a flat shape decelerates by mu g.
void respond(const CollisionShape& s, const CollisionResponse& response, const NxVec3& point, const NxVec3& n, NxVec3& v)
{
    const NxVec3 bodyVelocity = s.dynamic ? s.linearVelocity + s.angularVelocity.cross(point - s.bodyCentre) : NxVec3 {0, 0, 0};
    const NxVec3 relative = v - bodyVelocity;
    const float vn = relative.dot(n);
    if (vn >= 0)
        return;
    const float restitution = -vn > kBounceThreshold ? (s.dynamic ? response.restitutionDynamic : response.restitutionStatic) : 0.0f;
    const float friction = s.dynamic ? response.frictionDynamic : response.frictionStatic;
    NxVec3 tangential = relative - n * vn;
    const float slide = tangential.magnitude();
    const float normalChange = -vn * (1.0f + restitution);
    if (slide > 0)
        tangential *= std::max(0.0f, slide - friction * normalChange) / slide;
    v = bodyVelocity + tangential - n * (vn * restitution);
}

bool resolvePlane(const CollisionShape& s, float distance, NxVec3& p1, NxVec3& n)
{
    const float gap = s.planeNormal.dot(p1) - s.planeD;
    if (gap >= distance)
        return false;
    p1 += s.planeNormal * (distance - gap);
    n = s.planeNormal;
    return true;
}

bool resolveSphere(const CollisionShape& s, float distance, const NxVec3& p0, NxVec3& p1, NxVec3& n)
{
    const float radius = s.radius + distance;
    const NxVec3 c = s.pose.t;
    const NxVec3 f = p0 - c;
    const NxVec3 g = p1 - c;
    const float c0 = f.dot(f) - radius * radius;
    if (c0 < 0) {
        // Started inside: out along the radius through the end point.
        const float len2 = g.dot(g);
        if (len2 >= radius * radius)
            return false;
        const float len = std::sqrt(len2);
        n = len > 1e-12f ? g * (1.0f / len) : (f.dot(f) > 1e-24f ? f * (1.0f / std::sqrt(f.dot(f))) : NxVec3 {0, 1, 0});
        p1 = c + n * radius;
        return true;
    }
    const NxVec3 d = p1 - p0;
    const float a = d.dot(d);
    const float b = f.dot(d);
    if (a <= 0 || b >= 0)
        return false;
    const float disc = b * b - a * c0;
    if (disc < 0)
        return false;
    const float t = (-b - std::sqrt(disc)) / a;
    if (t > 1)
        return false;
    const NxVec3 q = p0 + d * std::max(t, 0.0f);
    n = (q - c) * (1.0f / radius);
    p1 = q;
    return true;
}

// Whether moving a particle from `from` to `to` keeps it as clear of every plane as it was (up to
// the collision distance).
bool clearOfPlanes(const NxVec3& from, const NxVec3& to, const CollisionShape* planes, std::size_t planeCount, float distance)
{
    for (std::size_t k = 0; k < planeCount; ++k) {
        const float before = planes[k].planeNormal.dot(from) - planes[k].planeD;
        const float after = planes[k].planeNormal.dot(to) - planes[k].planeD;
        if (after < std::min(before, distance) - 1e-6f)
            return false;
    }
    return true;
}

// planes: the scene's planes; a particle inside a box leaves through the nearest face that does
// not put it into one of them (a box standing on the ground never pushes particles under it).
bool resolveBox(
    const CollisionShape& s, float distance, const NxVec3& p0, NxVec3& p1, NxVec3& n, const CollisionShape* planes, std::size_t planeCount)
{
    const NxVec3 e = s.halfExtents + NxVec3 {distance, distance, distance};
    const NxVec3 l0 = s.inverseRotation * (p0 - s.pose.t);
    const NxVec3 l1 = s.inverseRotation * (p1 - s.pose.t);
    const float a0[3] = {l0.x, l0.y, l0.z}, a1[3] = {l1.x, l1.y, l1.z}, ext[3] = {e.x, e.y, e.z};
    // A move that stays beyond one face never touches the box (most particles near a long wall).
    for (int i = 0; i < 3; ++i)
        if ((a0[i] >= ext[i] && a1[i] >= ext[i]) || (a0[i] <= -ext[i] && a1[i] <= -ext[i]))
            return false;
    const auto inside = [&](const float* p) { return std::fabs(p[0]) < ext[0] && std::fabs(p[1]) < ext[1] && std::fabs(p[2]) < ext[2]; };
    float q[3] = {a1[0], a1[1], a1[2]};
    float local[3] = {0, 0, 0};
    if (inside(a0)) {
        if (!inside(a1))
            return false;
        // Started inside: out through the nearest face clear of the planes.
        int faces[6];
        float gaps[6];
        for (int f = 0; f < 6; ++f) {
            faces[f] = f;
            gaps[f] = ext[f / 2] - ((f & 1) ? a1[f / 2] : -a1[f / 2]);
        }
        std::sort(faces, faces + 6, [&](int a, int b) { return gaps[a] < gaps[b]; });
        int chosen = faces[0];
        for (const int f : faces) {
            float candidate[3] = {a1[0], a1[1], a1[2]};
            candidate[f / 2] = (f & 1) ? ext[f / 2] : -ext[f / 2];
            if (clearOfPlanes(p1, s.pose * NxVec3 {candidate[0], candidate[1], candidate[2]}, planes, planeCount, distance)) {
                chosen = f;
                break;
            }
        }
        const int axis = chosen / 2;
        const float side = (chosen & 1) ? 1.0f : -1.0f;
        q[axis] = side * ext[axis];
        local[axis] = side;
    } else {
        // A particle resting exactly on the grown surface enters at t = 0.
        float enter = -INFINITY, leave = 1;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            const float d = a1[i] - a0[i];
            if (std::fabs(d) < 1e-20f) {
                if (std::fabs(a0[i]) >= ext[i])
                    return false;
                continue;
            }
            float t0 = (-ext[i] - a0[i]) / d, t1 = (ext[i] - a0[i]) / d;
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > enter)
                enter = t0, axis = i;
            leave = std::min(leave, t1);
            if (enter > leave)
                return false;
        }
        if (axis < 0 || leave < 0)
            return false;
        enter = std::max(enter, 0.0f);
        for (int i = 0; i < 3; ++i)
            q[i] = a0[i] + (a1[i] - a0[i]) * enter;
        const float side = a0[axis] < 0 ? -1.0f : 1.0f;
        q[axis] = side * ext[axis];
        local[axis] = side;
    }
    p1 = s.pose * NxVec3 {q[0], q[1], q[2]};
    n = s.pose.M * NxVec3 {local[0], local[1], local[2]};
    return true;
}

} // namespace

void gatherCollisionShapes(const std::vector<std::unique_ptr<Actor>>& actors, std::vector<CollisionShape>& shapes)
{
    shapes.clear();
    // Planes after the bounded shapes (see kRounds).
    for (int planes = 0; planes < 2; ++planes) {
        for (const auto& actor : actors) {
            for (NxU32 i = 0; i < actor->getNbShapes(); ++i) {
                const Shape& shape = actor->shape(i);
                if ((shape.getType() == NX_SHAPE_PLANE) != (planes == 1))
                    continue;
                CollisionShape c {};
                c.type = shape.getType();
                c.dynamic = actor->isDynamic();
                c.pose = shape.getGlobalPose();
                c.inverseRotation = c.pose.M.transposed();
                const ShapeGeometry& g = shape.geometry();
                c.planeNormal = c.pose.M * g.planeNormal;
                c.planeD = g.planeD + c.planeNormal.dot(c.pose.t);
                c.radius = g.radius;
                c.halfExtents = g.halfExtents;
                if (c.type == NX_SHAPE_SPHERE) {
                    c.boundsMin = c.pose.t - NxVec3 {c.radius, c.radius, c.radius};
                    c.boundsMax = c.pose.t + NxVec3 {c.radius, c.radius, c.radius};
                } else if (c.type == NX_SHAPE_BOX) {
                    const auto extent = [&](int axis) {
                        const NxVec3& r = c.pose.M.getRow(axis);
                        return std::fabs(r.x) * g.halfExtents.x + std::fabs(r.y) * g.halfExtents.y + std::fabs(r.z) * g.halfExtents.z;
                    };
                    const NxVec3 reach {extent(0), extent(1), extent(2)};
                    c.boundsMin = c.pose.t - reach;
                    c.boundsMax = c.pose.t + reach;
                }
                c.linearVelocity = actor->body().linearVelocity;
                c.angularVelocity = actor->body().angularVelocity;
                c.bodyCentre = actor->getGlobalPosition();
                shapes.push_back(c);
            }
        }
    }
}

std::uint32_t collideParticle(const CollisionShape* shapes, std::size_t shapeCount, const CollisionResponse& response, const NxVec3& p0,
    NxVec3& p1, NxVec3& v, NxVec3& normal)
{
    std::uint32_t flags = 0;
    std::size_t firstPlane = shapeCount;
    while (firstPlane > 0 && shapes[firstPlane - 1].type == NX_SHAPE_PLANE)
        --firstPlane;
    const CollisionShape* planes = shapes + firstPlane;
    const std::size_t planeCount = shapeCount - firstPlane;
    // The move's box, grown by the distance, must meet a bounded shape's box. Formed again
    // whenever a contact moves the end point.
    const float r = response.distance;
    NxVec3 low, high;
    const auto growMoveBox = [&] {
        low = {std::min(p0.x, p1.x) - r, std::min(p0.y, p1.y) - r, std::min(p0.z, p1.z) - r};
        high = {std::max(p0.x, p1.x) + r, std::max(p0.y, p1.y) + r, std::max(p0.z, p1.z) + r};
    };
    growMoveBox();
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < shapeCount; ++k) {
            const CollisionShape& s = shapes[k];
            NxVec3 n;
            bool hit;
            if (s.type == NX_SHAPE_PLANE) {
                hit = resolvePlane(s, response.planeDistance, p1, n);
            } else {
                if (low.x > s.boundsMax.x || high.x < s.boundsMin.x || low.y > s.boundsMax.y || high.y < s.boundsMin.y
                    || low.z > s.boundsMax.z || high.z < s.boundsMin.z)
                    continue;
                hit = s.type == NX_SHAPE_SPHERE ? resolveSphere(s, response.distance, p0, p1, n)
                                                : resolveBox(s, response.distance, p0, p1, n, planes, planeCount);
            }
            if (!hit)
                continue;
            growMoveBox();
            respond(s, response, p1, n, v);
            normal = n;
            flags |= s.dynamic ? NX_FP_COLLISION_WITH_DYNAMIC : NX_FP_COLLISION_WITH_STATIC;
        }
        if (!flags)
            break;
    }
    return flags;
}

} // namespace fluidsdk
