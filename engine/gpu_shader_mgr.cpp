// mvGpuShaderMgr: GPU shader creation needs GLSL programs from the driver.
#include "engine/gpu_shader_mgr.h"

#include <GL/glew.h>

namespace Murvane_nsp {

mvGpuShaderMgr* mvGpuShaderMgr::getInstance()
{
    static mvGpuShaderMgr instance;
    return &instance;
}

mvGpuShader* mvGpuShaderMgr::createGPUShader(const char* name)
{
    if (!glCreateProgram)
        return nullptr;
    auto shader = std::make_unique<mvGpuShader>(name ? name : "");
    if (shader->getProgramId() == 0)
        return nullptr;
    return list_.add(std::move(shader));
}

} // namespace Murvane_nsp
