// mvVector4 and mvMatrix4: the engine's small vector and column-major 4x4
// matrix types with the camera and projection builders it needs.
#pragma once

namespace Murvane_nsp {

struct mvVector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    mvVector4() = default;
    mvVector4(float x_, float y_, float z_, float w_ = 0.0f)
        : x(x_)
        , y(y_)
        , z(z_)
        , w(w_)
    { }

    mvVector4 operator+(const mvVector4& o) const { return {x + o.x, y + o.y, z + o.z, w}; }
    mvVector4 operator-(const mvVector4& o) const { return {x - o.x, y - o.y, z - o.z, w}; }
    mvVector4 operator*(float s) const { return {x * s, y * s, z * s, w}; }
};

// xyz only; w is carried from the left operand where a result has one.
float dot3(const mvVector4& a, const mvVector4& b);
mvVector4 cross3(const mvVector4& a, const mvVector4& b);
float length3(const mvVector4& v);
// A zero vector stays zero.
mvVector4 normalize3(const mvVector4& v);

// Column-major like OpenGL: element (row r, column c) is m[c * 4 + r].
struct mvMatrix4 {
    float m[16];

    static mvMatrix4 identity();
    static mvMatrix4 translation(float x, float y, float z);
    // Field of view in degrees (vertical), as gluPerspective.
    static mvMatrix4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    static mvMatrix4 orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // View matrix of an eye at `eye` looking at `at`, as gluLookAt.
    static mvMatrix4 lookAt(const mvVector4& eye, const mvVector4& at, const mvVector4& up);

    mvMatrix4 operator*(const mvMatrix4& o) const;
    mvVector4 transform(const mvVector4& v) const;
    // General inverse; the identity when the matrix is singular.
    mvMatrix4 inverse() const;
    const float* data() const { return m; }
};

} // namespace Murvane_nsp
