// "BkgImgShader" in GLSL.
#include "render/background_shader.h"

namespace render {

// Uses GLSL 1.20 built-ins: texture coordinate 0 and the colour pass through unchanged, and
// ftransform applies the fixed-function transform.
std::string backgroundVertexShaderSource()
{
    return R"(#version 120
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
)";
}

std::string backgroundPixelShaderSource(const std::string& header, int iterations)
{
    // iterations becomes the constant N after the header (64 gives "const int N = 64;"), so both
    // loop bounds are fixed when the shader is compiled. Coordinates 0..1 map to q in -1..1. The
    // first loop steps along g by 10·h until the field falls below m. The second sums N clamped
    // samples around that point, and the colour is v·a/100 with the vertex alpha.
    return header + "const int N = " + std::to_string(iterations) + ";\n" + R"(uniform vec2 resolution;
uniform float time;
uniform sampler2D tex0;
float e(vec3 c)
{
    vec3 k = vec3(cos(c.x + time / 6.0) * c.x - cos(3.0 * c.y + time / 5.0) * c.y,
                  cos(time / 4.0) * c.z / 3.0 * c.x - cos(time / 7.0) * c.y,
                  c.x + c.y + c.z + time);
    k = cos(k);
    return dot(k, k) - 1.0;
}
void main()
{
    vec2 q = -1.0 + 2.0 * gl_TexCoord[0].st;
    vec3 o = vec3(q, 0.0);
    vec3 g = vec3(q, 1.0) / 64.0;
    vec3 v = vec3(0.5);
    float m = 0.4;
    for (int i = 0; i < N; ++i) {
        float h = e(o) - m;
        if (h < 0.0)
            break;
        o += 10.0 * h * g;
        v += 0.02 * h;
    }
    v += e(o + 0.1) * vec3(0.4, 0.7, 1.0);
    float a = 0.0;
    for (int r = 0; r < N; ++r) {
        float fr = float(r);
        a += clamp(4.0 * (e(o + 0.5 * vec3(cos(1.1 * fr), cos(1.6 * fr), cos(1.4 * fr))) - m), 0.0, 1.0);
    }
    gl_FragColor = vec4(v * a / 100.0, gl_Color.a);
}
)";
}

} // namespace render
