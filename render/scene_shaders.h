// GLSL sources of the scene's two lighting shaders and the 64-point
// Poisson disk that every shadow-map lookup spreads its samples over.
#pragma once

#include <string>

namespace render {

// (x, y) offsets in index order.
extern const float kPoissonDisk[64][2];

// GLSL 1.20 declarations of the disk and of "float filteredShadow()": the mean of 64
// shadow-map lookups around projCoord, spread over the disk scaled by spread. The source must
// declare "uniform sampler2DShadow shadowMap" and "varying vec4 projCoord" before them.
std::string shadowFilterGlsl(float spread);

// "BumpMappingShader": per-pixel point-light lighting of the diffuse map,
// darkened by the 64-tap filtered shadow-map lookup (texture matrix 0 holds
// the shadow projection). Samplers: shadowMap, diffuseMap.
std::string bumpVertexShaderSource();
std::string bumpPixelShaderSource();

// "AmbPassShader": the light model's scene colour x material ambient x
// diffuse map. Sampler: diffuseMap.
std::string ambientVertexShaderSource();
std::string ambientPixelShaderSource();

} // namespace render
