// GLSL sources of the scene's two lighting shaders and the 64-point
// Poisson disk that every shadow-map lookup spreads its samples over.
#pragma once

#include <string>

// (x, y) offsets in index order.
extern const float kPoissonDisk[64][2];

// "const vec2 poissonDisk[64] = vec2[64](...);" for GLSL 1.20 sources.
std::string poissonDiskGlsl();

// "BumpMappingShader": per-pixel point-light lighting of the diffuse map,
// darkened by the 64-tap filtered shadow-map lookup (texture matrix 0 holds
// the shadow projection). Samplers: shadowMap, diffuseMap.
std::string bumpVertexShaderSource();
std::string bumpPixelShaderSource();

// "AmbPassShader": the light model's scene colour x material ambient x
// diffuse map. Sampler: diffuseMap.
std::string ambientVertexShaderSource();
std::string ambientPixelShaderSource();
