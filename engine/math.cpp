// Vector and matrix arithmetic of the engine.
#include "engine/math.h"

#include <cmath>

namespace Murvane_nsp {

float dot3(const mvVector4& a, const mvVector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

mvVector4 cross3(const mvVector4& a, const mvVector4& b)
{
    // w is 0, so the result is a direction that translations leave unchanged.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

float length3(const mvVector4& v) { return std::sqrt(dot3(v, v)); }

mvVector4 normalize3(const mvVector4& v)
{
    float len = length3(v);
    // A zero-length vector would divide by zero, so xyz become zero and w is kept.
    if (len <= 0.0f)
        return {0.0f, 0.0f, 0.0f, v.w};
    return {v.x / len, v.y / len, v.z / len, v.w};
}

mvMatrix4 mvMatrix4::identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

mvMatrix4 mvMatrix4::translation(float x, float y, float z)
{
    mvMatrix4 r = identity();
    // In column-major order, column 3 is m[12..14]; a point with w = 1 is moved by (x, y, z),
    // while a direction with w = 0 is not moved.
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

mvMatrix4 mvMatrix4::perspective(float fovDegrees, float aspect, float nearPlane, float farPlane)
{
    // The constant turns degrees into radians, and f is the cotangent of half the field of view;
    // for example, fov 90 gives tan(45°) = 1, so f = 1.
    float f = 1.0f / std::tan(fovDegrees * 0.5f * 0.017453292f);
    mvMatrix4 r {};
    r.m[0] = f / aspect;
    r.m[5] = f;
    // With m[14] below, z = -near maps to clip z -near with w = near (NDC -1), and z = -far maps
    // to NDC +1.
    r.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    // Row 3 of column 2 puts -z into clip w, which gives the divide by depth.
    r.m[11] = -1.0f;
    r.m[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    return r;
}

mvMatrix4 mvMatrix4::orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    mvMatrix4 r = identity();
    // Each axis maps [low, high] to [-1, 1]; for example, left 0 and right 4 give m[0] = 0.5 and
    // m[12] = -1, so x = 0 goes to -1 and x = 4 goes to 1. Equal bounds on an axis divide by zero.
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = -2.0f / (farPlane - nearPlane);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

mvMatrix4 mvMatrix4::lookAt(const mvVector4& eye, const mvVector4& at, const mvVector4& up)
{
    // f points forward and s to the right; u is recomputed so the three vectors are orthonormal
    // even when up is not perpendicular to f. If up is parallel to f, s and u come out zero.
    mvVector4 f = normalize3(at - eye);
    mvVector4 s = normalize3(cross3(f, up));
    mvVector4 u = cross3(s, f);
    mvMatrix4 r = identity();
    // s, u and -f are written as rows, which is the transpose of the camera rotation and so its
    // inverse.
    r.m[0] = s.x;
    r.m[4] = s.y;
    r.m[8] = s.z;
    r.m[1] = u.x;
    r.m[5] = u.y;
    r.m[9] = u.z;
    r.m[2] = -f.x;
    r.m[6] = -f.y;
    r.m[10] = -f.z;
    // The translation is minus the rotated eye; the third row uses -f, so its sign flips to
    // +dot(f, eye).
    r.m[12] = -dot3(s, eye);
    r.m[13] = -dot3(u, eye);
    r.m[14] = dot3(f, eye);
    return r;
}

mvMatrix4 mvMatrix4::operator*(const mvMatrix4& o) const
{
    mvMatrix4 r {};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Entry (row, c) is the sum over k of this(row, k) times o(k, c). The product is
            // this·o, so o acts first on a vector.
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

mvVector4 mvMatrix4::transform(const mvVector4& v) const
{
    // This multiplies the matrix by a column vector and uses w, so pass w = 1 for points and w = 0
    // for directions.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
        m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

mvMatrix4 mvMatrix4::inverse() const
{
    // Inverse by cofactor expansion.
    float inv[16];
    const float* a = m;
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11]
        - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11]
        + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11]
        - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10]
        + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11]
        + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11]
        - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11]
        + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10]
        - a[12] * a[2] * a[9];
    inv[2]
        = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7]
        + a[12] * a[3] * a[6];
    inv[10]
        = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6]
        + a[12] * a[2] * a[5];
    inv[3]
        = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7]
        = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11]
        = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The determinant is expanded along the first row using the cofactors already stored in
    // inv[0], inv[4], inv[8] and inv[12].
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero counts as singular; a nearly singular matrix still gets divided.
    if (det == 0.0f)
        return identity();
    mvMatrix4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] / det;
    return r;
}

} // namespace Murvane_nsp
