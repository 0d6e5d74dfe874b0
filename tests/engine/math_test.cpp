// mvMatrix4 and mvVector4: camera, projection and inverse.
#include "engine/math.h"

#include <gtest/gtest.h>

using namespace Murvane_nsp;

TEST(EngineMath, LookAtPutsTheEyeAtTheOriginLookingDownMinusZ)
{
    // The eye and target differ by (-3, -1, -5), so the target should land straight ahead at depth
    // -sqrt(35), about -5.92, while the eye itself maps to the origin.
    const mvVector4 eye(3, 4, 5, 1), at(0, 3, 0, 1);
    mvMatrix4 view = mvMatrix4::lookAt(eye, at, {0, 1, 0});
    mvVector4 e = view.transform(eye);
    EXPECT_NEAR(e.x, 0, 1e-5);
    EXPECT_NEAR(e.y, 0, 1e-5);
    EXPECT_NEAR(e.z, 0, 1e-5);
    mvVector4 a = view.transform(at);
    EXPECT_NEAR(a.x, 0, 1e-5);
    EXPECT_NEAR(a.y, 0, 1e-5);
    EXPECT_NEAR(a.z, -length3(at - eye), 1e-5);
}

TEST(EngineMath, PerspectiveMapsNearAndFarToTheDepthRange)
{
    // A 90-degree field of view with aspect 1 puts the frustum edge at 45 degrees. Near 2 and far
    // 500 must map to clip depths -1 and +1 after the divide by w.
    mvMatrix4 p = mvMatrix4::perspective(90.0f, 1.0f, 2.0f, 500.0f);
    mvVector4 nearPoint = p.transform({0, 0, -2, 1}), farPoint = p.transform({0, 0, -500, 1});
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-5);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4);
    mvVector4 edge = p.transform({2, 0, -2, 1}); // 45 degrees off axis
    EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-5);
}

TEST(EngineMath, InverseUndoesTheMatrix)
{
    mvMatrix4 m = mvMatrix4::perspective(60.0f, 1.5f, 1.0f, 100.0f) * mvMatrix4::lookAt({1, 2, 3, 1}, {0, 0, 0, 1}, {0, 1, 0});
    mvMatrix4 product = m * m.inverse();
    // i % 5 == 0 picks elements 0, 5, 10 and 15, the diagonal of the 4x4 product. Those must be 1
    // and all others 0.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-4) << i;
    // The all-zero matrix has no inverse. The test still expects inverse() to return a matrix
    // whose m[0] is 1.
    mvMatrix4 singular {};
    EXPECT_EQ(singular.inverse().m[0], 1.0f);
}

TEST(EngineMath, NormalizeLeavesTheZeroVectorAlone)
{
    // The zero vector must come back with length exactly 0, not NaN components. (3, 4, 12) has
    // length 13, so its normalised form has length 1.
    mvVector4 zero = normalize3({0, 0, 0});
    EXPECT_EQ(length3(zero), 0.0f);
    EXPECT_NEAR(length3(normalize3({3, 4, 12})), 1.0f, 1e-6);
}
