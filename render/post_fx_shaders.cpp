// The bloom post-process in GLSL.
#include "render/post_fx_shaders.h"

#include "engine/hardware_caps.h"

namespace render {

// Only the composite takes this header, because its noise uses integer shifts, XOR and masking;
// the extract and blur stages stay on plain GLSL 1.20.
std::string integerGlslHeader(const Murvane_nsp::mvHardwareCaps& caps)
{
    if (caps.getShadingLanguageVersion() >= 130)
        return "#version 130\n";
    return "#version 120\n#extension GL_EXT_gpu_shader4 : require\n";
}

std::string postFxVertexShaderSource()
{
    // Shared by all three post-FX shaders for their full-screen quads.
    return R"(#version 120
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
)";
}

// Luminance is 0.6 times red alone, so red 0.7 gives 0.42, which is above 0.4 and becomes the
// orange mask colour, while red 0.6 gives 0.36 and becomes black.
std::string extractPixelShaderSource()
{
    // The mask threshold is the constant 0.4; brightThreshold is set but unused.
    return R"(#version 120
uniform sampler2D sceneBuffer;
uniform float brightThreshold;
uniform float elapsedTime;
void main()
{
    vec4 c = texture2D(sceneBuffer, gl_TexCoord[0].st);
    float lum = dot(c, vec4(0.6, 0.0, 0.0, 0.0));
    gl_FragColor = lum > 0.4 ? vec4(0.4, 0.25, 0.0, 1.0) : vec4(0.0);
}
)";
}

// A 3 x 3 kernel weighted 4 at the centre, 2 on the edges and 1 at the corners; the weights sum to
// 16, so the division keeps brightness, and one step is one texel of a sceneWidth x sceneHeight
// grid.
std::string blurPixelShaderSource()
{
    return R"(#version 120
uniform sampler2D sceneBuffer;
uniform int sceneWidth;
uniform int sceneHeight;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float dx = 1.0 / float(sceneWidth);
    float dy = 1.0 / float(sceneHeight);
    vec4 sum = 4.0 * texture2D(sceneBuffer, uv);
    sum += 2.0 * (texture2D(sceneBuffer, uv + vec2(dx, 0.0)) + texture2D(sceneBuffer, uv - vec2(dx, 0.0))
                  + texture2D(sceneBuffer, uv + vec2(0.0, dy)) + texture2D(sceneBuffer, uv - vec2(0.0, dy)));
    sum += texture2D(sceneBuffer, uv + vec2(dx, dy)) + texture2D(sceneBuffer, uv + vec2(-dx, dy))
           + texture2D(sceneBuffer, uv + vec2(dx, -dy)) + texture2D(sceneBuffer, uv + vec2(-dx, -dy));
    gl_FragColor = sum / 16.0;
}
)";
}

// rnd masks its hash to a non-negative int and maps it into (-1, 1]; smoothrnd blends rnd at the
// four surrounding lattice points with weights a²(3 − 2a), after mod keeps the input below 1000.
std::string noiseGlsl()
{
    return R"(float rnd(vec2 x)
{
    int n = int(x.x * 40.0 + x.y * 6400.0);
    n = (n << 13) ^ n;
    return 1.0 - float((n * (n * n * 15731 + 789221) + 1376312589) & 0x7fffffff) / 1073741824.0;
}
float smoothrnd(vec2 x)
{
    x = mod(x, 1000.0);
    vec2 a = fract(x);
    x -= a;
    vec2 u = a * a * (3.0 - 2.0 * a);
    return mix(mix(rnd(x), rnd(x + vec2(1.0, 0.0)), u.x), mix(rnd(x + vec2(0.0, 1.0)), rnd(x + vec2(1.0, 1.0)), u.x), u.y);
}
)";
}

// Each of the 50 scene samples shrinks toward the centre by 0.998, the last at about 0.906, which
// gives a zoom blur; pixel column x mod 3 picks the channel boosted by 2.4; 12% noise grey is
// mixed in, its seed t starting at about 1.48 and wrapping every 136 units of elapsedTime.
std::string bloomPixelShaderSource(const std::string& header)
{
    return header + R"(uniform sampler2D sceneBuffer;
uniform sampler2D luminanceTex1;
uniform sampler2D luminanceTex2;
uniform sampler2D luminanceTex3;
uniform sampler2D luminanceTex4;
uniform int sceneWidth;
uniform int sceneHeight;
uniform float elapsedTime;
)" + noiseGlsl()
        + R"(void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 bloom = 0.8 * texture2D(luminanceTex1, uv).rgb + 0.6 * texture2D(luminanceTex2, uv).rgb
                 + 0.8 * texture2D(luminanceTex3, uv).rgb + 0.4 * texture2D(luminanceTex4, uv).rgb;
    vec4 r = vec4(0.0);
    float s = 1.0;
    for (int i = 0; i < 50; ++i) {
        r += texture2D(sceneBuffer, (uv - vec2(0.5)) * s + vec2(0.5));
        s *= 0.998;
    }
    r /= 50.0;
    vec3 c = r.rgb * vec3(0.6, 0.8, 1.0) + bloom;
    int k = int(gl_FragCoord.x) % 3;
    if (k == 0)
        c *= vec3(0.9, 0.9, 2.4);
    else if (k == 1)
        c *= vec3(0.9, 2.4, 0.9);
    else
        c *= vec3(2.4, 0.9, 0.9);
    vec2 p = -1.0 + 2.0 * gl_FragCoord.xy / vec2(float(sceneWidth), float(sceneHeight));
    float t = (mod(elapsedTime, 136.0) + 5.0) * 71.0 / 240.0;
    float g = 0.5 * smoothrnd(p * 333.0 + rnd(vec2(t, t)) * 33333.0) + 0.5;
    gl_FragColor = vec4(mix(c, vec3(g), 0.12), 1.0);
}
)";
}

} // namespace render
