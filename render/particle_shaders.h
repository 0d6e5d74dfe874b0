// GLSL sources of the three particle shaders. Each has a second variant for
// AMD drivers, which take the sprite coordinate from gl_PointCoord instead of
// texture coordinate 0; the lit particle shader has a reddish-highlight
// variant for post-processed runs.
#pragma once

#include <string>

namespace render {

struct ParticleShaderVariant {
    bool amd = false;
    bool postFx = false;
};

// "ParticleShader": lit sphere sprites with 64-tap shadows. Samplers
// shadowMap, tex0; uniforms pointRadius, pointScale, max_lifetime.
std::string particleVertexShaderSource(ParticleShaderVariant variant);
std::string particlePixelShaderSource(ParticleShaderVariant variant);

// "ParticleShaderAmbientPass": dim sphere sprites for the ambient and shadow passes.
std::string particleAmbientVertexShaderSource(ParticleShaderVariant variant);
std::string particleAmbientPixelShaderSource(ParticleShaderVariant variant);

// "ParticleShaderLava": textured glowing sprites. Sampler tex0; uniforms
// pointRadius, pointScale.
std::string lavaVertexShaderSource(ParticleShaderVariant variant);
std::string lavaPixelShaderSource(ParticleShaderVariant variant);

} // namespace render
