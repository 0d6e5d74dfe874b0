// mvGpuShaderMgr: makes and owns the GPU shaders.
#pragma once

#include "engine/gpu_shader.h"
#include "engine/resource_list.h"

namespace Murvane_nsp {

class mvGpuShaderMgr {
public:
    static mvGpuShaderMgr* getInstance();

    // Null when the driver offers no GLSL programs.
    mvGpuShader* createGPUShader(const char* name);
    bool destroyGPUShader(mvGpuShader* shader) { return list_.destroy(shader); }
    void destroyAllGPUShaders() { list_.destroyAll(); }
    std::size_t getGPUShaderCount() const { return list_.size(); }

private:
    mvGpuShaderMgr() = default;
    mvResourceList<mvGpuShader> list_;
};

} // namespace Murvane_nsp
