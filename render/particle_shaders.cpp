// Particle shaders in GLSL 1.20. The point's colour input carries the
// particle's remaining life in its first component.
#include "render/particle_shaders.h"

#include "render/scene_shaders.h"

namespace render {

namespace {

// The SMILEY particles are drawn by two programs, first with a LESS depth
// test and then with LEQUAL against the depth the first one stored: both must
// compute bit-identical positions.
const char* const kInvariantPosition = "invariant gl_Position;\n";

// Life-driven sprite size and lift shared by the lit and ambient particle shaders.
const char* const kLifeSpriteVertexBody = R"(
    float alpha = gl_Color.x / max_lifetime;
    vec4 v = gl_ModelViewMatrix * gl_Vertex;
    posEye = v.xyz;
    float dist = length(posEye);
    float scale2 = 1.0 - exp(8.0 * (1.0 - alpha) - 8.0);
    gl_PointSize = 0.15 * pointScale / dist * scale2;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(gl_Vertex.xyz + vec3(0.0, 0.1 * scale2, 0.0), 1.0);
    gl_FrontColor = vec4(0.7, 0.01, 0.0, alpha);
)";

// Both variants of the sprite coordinate must agree with passTexCoord. The non-AMD form reads
// gl_TexCoord[0], which only the vertex shader's copy of texture coordinate 0 fills.
std::string spriteCoordinate(ParticleShaderVariant variant) { return variant.amd ? "gl_PointCoord" : "gl_TexCoord[0].st"; }

std::string passTexCoord(ParticleShaderVariant variant) { return variant.amd ? "" : "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"; }

// The sphere normal of the sprite fragment; fragments outside the disc are dropped.
std::string sphereNormal(ParticleShaderVariant variant)
{
    // Maps the sprite coordinate from 0..1 to -1..1 with y flipped. The centre (0.5, 0.5) gives n
    // = (0, 0, 1). The edge point (1, 0.5) gives m = 1 and n.z = 0. The corner (1, 1) gives m = 2
    // and is discarded, which leaves a round sprite.
    return "    vec3 n;\n"
           "    n.xy = "
        + spriteCoordinate(variant)
        + " * vec2(2.0, -2.0) + vec2(-1.0, 1.0);\n"
          "    float m = dot(n.xy, n.xy);\n"
          "    if (m > 1.0)\n"
          "        discard;\n"
          "    n.z = sqrt(1.0 - m);\n";
}

} // namespace

// alpha is the remaining life over max_lifetime, and scale2 = 1 - exp(-8 × alpha). A fresh
// particle (alpha 1) gets scale2 ≈ 1 and full size with a 0.1 lift. At alpha 0.25, scale2 ≈ 0.86.
// A dead one shrinks to size 0.
std::string particleVertexShaderSource(ParticleShaderVariant variant)
{
    return std::string(R"(#version 120
)") + kInvariantPosition
        + R"(uniform float pointRadius;
uniform float pointScale;
uniform float max_lifetime;
varying vec3 posEye;
varying vec4 projCoord;
varying vec3 lightDir;
void main()
{)" + kLifeSpriteVertexBody
        + R"(    projCoord = gl_TextureMatrix[0] * v;
    lightDir = gl_LightSource[0].position.xyz - posEye;
)" + passTexCoord(variant)
        + "}\n";
}

// The specular term is 0.8 × (n·H)^60. With post-processing it is tinted red (full red, 0.2 green
// and blue). The shadow factor scales the whole colour, alpha included.
std::string particlePixelShaderSource(ParticleShaderVariant variant)
{
    const char* highlight = variant.postFx ? "vec3(specular, 0.2 * specular, 0.2 * specular)" : "vec3(specular)";
    // shadowFilterGlsl supplies the filteredShadow function that main calls, so the two must be
    // emitted together.
    return std::string(R"(#version 120
uniform sampler2DShadow shadowMap;
uniform sampler2D tex0;
uniform float pointRadius;
varying vec3 posEye;
varying vec4 projCoord;
varying vec3 lightDir;
)") + shadowFilterGlsl(0.004f)
        + R"(
void main()
{
    float shadow = filteredShadow();
)" + sphereNormal(variant)
        + R"(    vec3 L = normalize(lightDir);
    float diffuse = max(0.0, dot(L, n));
    vec3 spherePosEye = posEye + n * pointRadius;
    vec3 V = normalize(-spherePosEye);
    vec3 H = normalize(L + V);
    float specular = pow(max(0.0, dot(n, H)), 60.0) * 0.8;
    gl_FragColor = vec4(gl_Color.rgb * diffuse + )"
        + highlight + R"(, 1.0) * shadow;
}
)";
}

// Uses the same life-driven size and position as the lit shader, without the light and shadow
// varyings its pixel shader does not read.
std::string particleAmbientVertexShaderSource(ParticleShaderVariant variant)
{
    return std::string(R"(#version 120
)") + kInvariantPosition
        + R"(uniform float pointRadius;
uniform float pointScale;
uniform float max_lifetime;
varying vec3 posEye;
void main()
{)" + kLifeSpriteVertexBody
        + passTexCoord(variant) + "}\n";
}

// Keeps the disc shape of the lit pass but writes a flat 0.2 of the vertex colour, alpha included.
std::string particleAmbientPixelShaderSource(ParticleShaderVariant variant)
{
    return std::string(R"(#version 120
uniform sampler2D tex0;
void main()
{
)") + sphereNormal(variant)
        + R"(    gl_FragColor = gl_Color * 0.2;
}
)";
}

// Sprite size depends only on eye distance, 0.1 × pointScale / distance, and the vertex colour
// passes through unchanged, so no life factor is read here.
std::string lavaVertexShaderSource(ParticleShaderVariant variant)
{
    return std::string(R"(#version 120
uniform float pointRadius;
uniform float pointScale;
void main()
{
    vec4 posEye = gl_ModelViewMatrix * vec4(gl_Vertex.xyz, 1.0);
    gl_PointSize = 0.1 * pointScale / length(posEye.xyz);
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_FrontColor = gl_Color;
)") + passTexCoord(variant)
        + "}\n";
}

// Non-AMD runs darken the sprite texture by (0.4, 0.25, 0.1), and AMD runs use it untinted. Alpha
// always comes from the vertex colour.
std::string lavaPixelShaderSource(ParticleShaderVariant variant)
{
    const char* tint = variant.amd ? "" : "    c *= vec3(0.4, 0.25, 0.1);\n";
    return std::string(R"(#version 120
uniform sampler2D tex0;
void main()
{
    vec3 c = texture2D(tex0, )")
        + spriteCoordinate(variant) + R"().rgb;
)" + tint
        + R"(    gl_FragColor = vec4(c, gl_Color.a);
}
)";
}

} // namespace render
