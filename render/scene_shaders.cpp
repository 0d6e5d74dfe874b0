// The scene's lighting shaders in GLSL 1.20 (fixed-function light, material
// and texture-matrix state as inputs).
#include "render/scene_shaders.h"

#include <cstdio>

namespace render {

// Each row becomes one vec2 of the GLSL poissonDisk array, in the same order. The 64 rows must
// match the 64 used for the GLSL array size, the loop bound and the divisor in filteredShadow.
const float kPoissonDisk[64][2] = {
    {-0.613392f, 0.617481f},
    {0.170019f, -0.040254f},
    {-0.299417f, 0.791925f},
    {0.645680f, 0.493210f},
    {-0.651784f, 0.717887f},
    {0.421003f, 0.027070f},
    {-0.817194f, -0.271096f},
    {-0.705374f, -0.668203f},
    {0.977050f, -0.108615f},
    {0.063326f, 0.142369f},
    {0.203528f, 0.214331f},
    {-0.667531f, 0.326090f},
    {-0.098422f, -0.295755f},
    {-0.885922f, 0.215369f},
    {0.566637f, 0.605213f},
    {0.039766f, -0.396100f},
    {0.751946f, 0.453352f},
    {0.078707f, -0.715323f},
    {-0.075838f, -0.529344f},
    {0.724479f, -0.580798f},
    {0.222999f, -0.215125f},
    {-0.467574f, -0.405438f},
    {-0.248268f, -0.814753f},
    {0.354411f, -0.887570f},
    {0.175817f, 0.382366f},
    {0.487472f, -0.063082f},
    {-0.084078f, 0.898312f},
    {0.488876f, -0.783441f},
    {0.470016f, 0.217933f},
    {-0.696890f, -0.549791f},
    {-0.149693f, 0.605762f},
    {0.034211f, 0.979980f},
    {0.503098f, -0.308878f},
    {-0.016205f, -0.872921f},
    {0.385784f, -0.393902f},
    {-0.146886f, -0.859249f},
    {0.643361f, 0.164098f},
    {0.634388f, -0.049471f},
    {-0.688894f, 0.007843f},
    {0.464034f, -0.188818f},
    {-0.440840f, 0.137486f},
    {0.364483f, 0.511704f},
    {0.034028f, 0.325968f},
    {0.099094f, -0.308023f},
    {0.693960f, -0.366253f},
    {0.678884f, -0.204688f},
    {0.001801f, 0.780328f},
    {0.145177f, -0.898984f},
    {0.062655f, -0.611866f},
    {0.315226f, -0.604297f},
    {-0.780145f, 0.486251f},
    {-0.371868f, 0.882138f},
    {0.200476f, 0.494430f},
    {-0.494552f, -0.711051f},
    {0.612476f, 0.705252f},
    {-0.578845f, -0.768792f},
    {-0.772454f, -0.090976f},
    {0.504440f, 0.372295f},
    {0.155736f, 0.065157f},
    {0.391522f, 0.849605f},
    {-0.620106f, -0.328104f},
    {0.789239f, -0.419965f},
    {-0.545396f, 0.538133f},
    {-0.178564f, -0.596057f},
};

// The text is built in two parts: the disk as a constant array, then filteredShadow. The spread
// value is pasted into filteredShadow as a float literal, not passed as a uniform, so each spread
// gives its own source.
std::string shadowFilterGlsl(float spread)
{
    std::string text = "const vec2 poissonDisk[64] = vec2[64](\n";
    char item[64];
    for (int i = 0; i < 64; ++i) {
        // Each entry is printed with six decimals, matching the table. The comma follows every
        // entry except the last (i < 63), because a trailing comma would not compile inside a GLSL
        // constructor call. The longest entry is about 31 characters, which fits in item.
        std::snprintf(item, sizeof item, "    vec2(%.6f, %.6f)%s\n", kPoissonDisk[i][0], kPoissonDisk[i][1], i < 63 ? "," : "");
        text += item;
    }
    // item is reused to hold the spread's text. For example, 0.002f becomes "0.002000", which is
    // placed between the two raw strings as the factor on poissonDisk[i].
    std::snprintf(item, sizeof item, "%.6f", spread);
    // With spread 0.002, sample 0 reads at s + vec3(-0.613392 * 0.002, 0.617481 * 0.002, 0.0). The
    // z offset of 0.0 leaves the compared depth as it is. The sum of the 64 .r results divided by
    // 64 is the averaged shadow factor that scales the colour.
    return text + R"();
float filteredShadow()
{
    vec3 s = projCoord.xyz / projCoord.w - vec3(0.003);
    float shadow = 0.0;
    for (int i = 0; i < 64; ++i)
        shadow += shadow2D(shadowMap, s + vec3(poissonDisk[i] * )"
        + item + R"(, 0.0)).r;
    return shadow / 64.0;
}
)";
}

std::string bumpVertexShaderSource()
{
    // The eye-space position v is multiplied by texture matrix 0, so that matrix must map eye
    // space into the shadow map. lightDir is left unnormalized because the pixel shader uses its
    // length for attenuation.
    return R"(#version 120
varying vec4 projCoord;
varying vec3 normal;
varying vec3 lightDir;
varying vec3 eyeVec;
void main()
{
    vec4 v = gl_ModelViewMatrix * gl_Vertex;
    projCoord = gl_TextureMatrix[0] * v;
    normal = normalize(gl_NormalMatrix * gl_Normal);
    lightDir = gl_LightSource[0].position.xyz - v.xyz;
    eyeVec = -v.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
)";
}

std::string bumpPixelShaderSource()
{
    // Attenuation falls linearly with distance to the light. At 20 units, att is 1 - 0.3 = 0.7,
    // and from about 66.7 units on it is 0. The shadow factor scales the ambient term too, so a
    // fully shadowed pixel is black. Specular is added only when the surface faces the light (d >
    // 0), and alpha is always 1.
    return R"(#version 120
uniform sampler2DShadow shadowMap;
uniform sampler2D diffuseMap;
varying vec4 projCoord;
varying vec3 normal;
varying vec3 lightDir;
varying vec3 eyeVec;
)" + shadowFilterGlsl(0.002f)
        + R"(
void main()
{
    float shadow = filteredShadow();
    vec4 base = texture2D(diffuseMap, gl_TexCoord[0].st);
    float att = clamp(1.0 - 0.015 * length(lightDir), 0.0, 1.0);
    vec4 colour = gl_LightSource[0].ambient * gl_FrontMaterial.ambient * base * att;
    vec3 N = normalize(normal);
    vec3 L = normalize(lightDir);
    float d = dot(L, N);
    if (d > 0.0) {
        colour += gl_LightSource[0].diffuse * gl_FrontMaterial.diffuse * d * base * att;
        float highlight = clamp(dot(reflect(-L, N), normalize(eyeVec)), 0.0, 1.0);
        colour += gl_LightSource[0].specular * gl_FrontMaterial.specular * pow(highlight, gl_FrontMaterial.shininess) * att;
    }
    gl_FragColor = vec4(colour.rgb * shadow, 1.0);
}
)";
}

std::string ambientVertexShaderSource()
{
    return R"(#version 120
void main()
{
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
)";
}

std::string ambientPixelShaderSource()
{
    // The result has no light-source terms and no shadow: it is the scene colour times the
    // material ambient times the texel.
    return R"(#version 120
uniform sampler2D diffuseMap;
void main()
{
    gl_FragColor = gl_FrontLightModelProduct.sceneColor * gl_FrontMaterial.ambient * texture2D(diffuseMap, gl_TexCoord[0].st);
}
)";
}

} // namespace render
