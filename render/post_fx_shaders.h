// GLSL sources of the bloom post-process: the shared vertex stage, the
// glow-mask extraction, the 9-tap blur and the composite (radial blur,
// interlace and animated integer-hash noise).
#pragma once

#include <string>

namespace Murvane_nsp {
class mvHardwareCaps;
}

namespace render {

// First lines of a pixel stage that needs 32-bit integer operations: GLSL
// 1.30 where the driver has it, else GLSL 1.20 with GL_EXT_gpu_shader4
// required, which a driver with neither refuses to compile.
std::string integerGlslHeader(const Murvane_nsp::mvHardwareCaps& caps);

// Texture coordinate 0 passed on, fixed transform.
std::string postFxVertexShaderSource();
// "PostFXShader_ExtractBloom": sampler sceneBuffer; uniforms brightThreshold
// and elapsedTime (declared, not used).
std::string extractPixelShaderSource();
// "PostFXShader_Blur1": sampler sceneBuffer; int uniforms sceneWidth, sceneHeight.
std::string blurPixelShaderSource();
// "PostFXShader_Bloom": samplers sceneBuffer, luminanceTex1 to 4; int
// uniforms sceneWidth, sceneHeight; float elapsedTime.
std::string bloomPixelShaderSource(const std::string& header);

// The composite's hash functions rnd(vec2) and smoothrnd(vec2), in 32-bit
// integer arithmetic; they follow an integerGlslHeader.
std::string noiseGlsl();

} // namespace render
