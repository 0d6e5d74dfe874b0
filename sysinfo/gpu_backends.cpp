// The backends the library lists GPUs with.
#include "sysinfo/gpu_backends.h"

#include "sysinfo/amdgpu_backend.h"
#include "sysinfo/nvml_backend.h"

namespace Kestrixnm {

std::vector<std::unique_ptr<GpuBackend>> makeGpuBackends(const SystemRoots& roots)
{
    std::vector<std::unique_ptr<GpuBackend>> backends;
    backends.push_back(std::make_unique<NvmlBackend>(roots.nvmlLibraryPath));
    backends.push_back(std::make_unique<AmdgpuBackend>(roots));
    return backends;
}

} // namespace Kestrixnm
