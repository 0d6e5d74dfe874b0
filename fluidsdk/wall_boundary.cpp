// The shapes' share of the kernels of nearby particles.
#include "fluidsdk/wall_boundary.h"

#include <algorithm>
#include <cmath>

#include "fluidsdk/kernel_share.h"

namespace fluidsdk {

namespace {

// Particles per work item.
constexpr std::size_t kChunk = 2048;

// Distance from x to the shape's surface (negative inside) and the outward normal there; false
// when the shape is farther than reach.
bool surfaceDistance(const CollisionShape& s, const NxVec3& x, float reach, float& distance, NxVec3& normal)
{
    // Planes skip the bounds test; the distance is signed along planeNormal, e.g. normal (0,1,0),
    // planeD 0 and x.y 0.3 give 0.3.
    if (s.type == NX_SHAPE_PLANE) {
        distance = s.planeNormal.dot(x) - s.planeD;
        normal = s.planeNormal;
        return distance < reach;
    }
    // A point farther than reach outside the bounds on any axis cannot be within reach of the
    // surface, so sphere and box work is skipped.
    if (x.x < s.boundsMin.x - reach || x.x > s.boundsMax.x + reach || x.y < s.boundsMin.y - reach || x.y > s.boundsMax.y + reach
        || x.z < s.boundsMin.z - reach || x.z > s.boundsMax.z + reach)
        return false;
    if (s.type == NX_SHAPE_SPHERE) {
        const NxVec3 offset = x - s.pose.t;
        const float length = offset.magnitude();
        // At the centre the direction is undefined, so the sphere is ignored.
        if (length < 1e-12f)
            return false;
        distance = length - s.radius;
        normal = offset * (1.0f / length);
        return distance < reach;
    }
    // Box: per axis, how far outside each face pair the point lies.
    const NxVec3 local = s.inverseRotation * (x - s.pose.t);
    const float l[3] = {local.x, local.y, local.z}, e[3] = {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z};
    float outside[3], n[3] = {0, 0, 0};
    float deepest = -INFINITY, outside2 = 0;
    int nearestFace = 0;
    for (int a = 0; a < 3; ++a) {
        // Positive when the point is beyond that face pair, e.g. half extent 1 and local 1.5 give
        // 0.5; negative inside.
        outside[a] = std::fabs(l[a]) - e[a];
        if (outside[a] > deepest)
            deepest = outside[a], nearestFace = a;
        if (outside[a] > 0)
            outside2 += outside[a] * outside[a];
    }
    // Outside the box only the positive axes count: outside (0.3, 0.4, -0.2) gives distance 0.5
    // and normal (0.6, 0.8, 0), signed as the local coordinates.
    if (outside2 > 0) {
        distance = std::sqrt(outside2);
        for (int a = 0; a < 3; ++a)
            n[a] = outside[a] > 0 ? std::copysign(outside[a] / distance, l[a]) : 0.0f;
    } else {
        // Inside, every axis is negative and the least negative one is the nearest face, so the
        // distance is negative.
        distance = deepest;
        n[nearestFace] = std::copysign(1.0f, l[nearestFace]);
    }
    // The normal is rotated back from the box's frame to world space.
    normal = s.pose.M * NxVec3 {n[0], n[1], n[2]};
    return distance < reach;
}

} // namespace

void computeWallTerms(
    const std::vector<CollisionShape>& shapes, ParticleStore& store, const FluidParameters& params, const WorkSplitter& splitter)
{
    const float reach = params.kernelRadius - 0.5f * params.spacing;
    // Rounds up: 5000 particles make 3 chunks, the last cut short by the min below.
    const std::size_t chunks = (store.count + kChunk - 1) / kChunk;
    splitter.run(chunks, 1, [&](std::size_t begin, std::size_t end) {
        const ParticleState& st = store.state;
        for (std::size_t i = begin * kChunk; i < std::min(store.count, end * kChunk); ++i) {
            const NxVec3 x {st.x[i], st.y[i], st.z[i]};
            // A shape-free kernel is all fluid; since the log of a product is the sum of logs,
            // each shape multiplies fill and adds its logSlope along its normal.
            float fill = 1;
            NxVec3 gradient {0, 0, 0};
            for (const CollisionShape& shape : shapes) {
                float distance;
                NxVec3 normal;
                if (!surfaceDistance(shape, x, reach, distance, normal))
                    continue;
                const WallShare t = wallShare(params, distance);
                fill *= t.fill;
                gradient += normal * t.logSlope;
            }
            store.wallFill[i] = fill;
            store.wallFillGradientX[i] = gradient.x;
            store.wallFillGradientY[i] = gradient.y;
            store.wallFillGradientZ[i] = gradient.z;
        }
    });
}

} // namespace fluidsdk
