// The GPU driver backends of a machine, in the order their GPUs are listed:
// NVIDIA (NVML) first, then AMD (amdgpu).
#pragma once

#include <memory>
#include <vector>

#include "sysinfo/gpu_backend.h"
#include "sysinfo/system_roots.h"

namespace Kestrixnm {

std::vector<std::unique_ptr<GpuBackend>> makeGpuBackends(const SystemRoots& roots);

} // namespace Kestrixnm
