// The common GPU-shader creation procedure of the demo's shaders: create,
// load both stages (a refused stage is reported with its log), then bind,
// set the samplers and start values, unbind.
#pragma once

#include <functional>
#include <string>

namespace Murvane_nsp {
class mvGpuShader;
}

namespace render {

// How a refused stage is reported; the default shows the error box
// "Vertex Shader Error: %s" / "Pixel Shader Error: %s" with the stage's log
// and writes the same text to the trace log at level 2.
struct ShaderErrorReport {
    std::function<void(const char* log)> vertexStage;
    std::function<void(const char* log)> pixelStage;
};
ShaderErrorReport defaultShaderErrorReport();

enum class ShaderCreation {
    Created,
    Skipped, // the engine made no shader: it stays null, nothing is reported
    Failed, // a stage was refused and reported; `shader` holds the failed shader
};

// `setStartValues` runs while the shader is bound (samplers, uniforms).
ShaderCreation createDemoShader(const char* name, const std::string& vertexSource, const std::string& pixelSource,
    Murvane_nsp::mvGpuShader*& shader, const std::function<void(Murvane_nsp::mvGpuShader&)>& setStartValues,
    const ShaderErrorReport& report = defaultShaderErrorReport());

} // namespace render
