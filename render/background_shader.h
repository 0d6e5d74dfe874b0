// GLSL of "BkgImgShader": the full-window quad of the heavy graphics load,
// ray-marching an animated implicit surface.
#pragma once

#include <string>

namespace render {

// Texture coordinate 0, colour and the fixed transform passed on.
std::string backgroundVertexShaderSource();
// `iterations` marching steps and as many occlusion samples; uniforms
// resolution and tex0 (declared, not read) and time. `header` is an
// integerGlslHeader.
std::string backgroundPixelShaderSource(const std::string& header, int iterations);

} // namespace render
