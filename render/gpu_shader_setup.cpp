// The common GPU-shader creation procedure.
#include "render/gpu_shader_setup.h"

#include "core/message_boxes.h"
#include "engine/gpu_shader.h"
#include "engine/gpu_shader_mgr.h"
#include "engine/trace_mgr.h"
#include "engine/types.h"

namespace render {

using namespace Murvane_nsp;

// Each stage's reporter shows an error box and writes the same text to the trace log as a warning.
ShaderErrorReport defaultShaderErrorReport()
{
    return {
        [](const char* log) {
            core::showErrorBox("Vertex Shader Error: %s", log);
            mvTraceMgr::getInstance()->logTrace(Murvane_nsp::MV_TRACE_WARNING, "Vertex Shader Error: %s", log);
        },
        [](const char* log) {
            core::showErrorBox("Pixel Shader Error: %s", log);
            mvTraceMgr::getInstance()->logTrace(Murvane_nsp::MV_TRACE_WARNING, "Pixel Shader Error: %s", log);
        },
    };
}

ShaderCreation createDemoShader(const char* name, const std::string& vertexSource, const std::string& pixelSource, mvGpuShader*& shader,
    const std::function<void(mvGpuShader&)>& setStartValues, const ShaderErrorReport& report)
{
    // A null shader from the manager counts as Skipped. Nothing is reported, and the caller
    // decides whether to go on.
    shader = mvGpuShaderMgr::getInstance()->createGPUShader(name);
    if (!shader)
        return ShaderCreation::Skipped;
    // The length passed includes the terminating null character of the source string.
    if (shader->loadVertexShaderFromMemory(vertexSource.c_str(), static_cast<int>(vertexSource.size() + 1)) != MV_OK) {
        report.vertexStage(shader->getVertexShaderLog());
        return ShaderCreation::Failed;
    }
    if (shader->loadPixelShaderFromMemory(pixelSource.c_str(), static_cast<int>(pixelSource.size() + 1)) != MV_OK) {
        report.pixelStage(shader->getPixelShaderLog());
        return ShaderCreation::Failed;
    }
    // The start values are set while the shader is bound, which is when uniform calls act on it.
    // An empty setStartValues is skipped, and the shader is unbound either way.
    shader->bind();
    if (setStartValues)
        setStartValues(*shader);
    shader->unbind();
    return ShaderCreation::Created;
}

} // namespace render
