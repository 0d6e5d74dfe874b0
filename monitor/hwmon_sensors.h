// The GPU sensors of the kernel's hardware monitors (hwmon), named as the
// sensor tool names them: temperature, core and memory clock, voltage and
// current, each where the driver exposes it.
#pragma once

#include "monitor/gpuz_block.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace monitor {

// The hwmon folder of the first display controller (PCI class 0x03xxxx)
// whose driver is not one the information library reads itself (amdgpu,
// nvidia), below sysfsRoot/class/hwmon in name order; none when there is no
// such GPU.
std::optional<std::filesystem::path> findGpuHwmon(const std::filesystem::path& sysfsRoot);

// The sensors of one hwmon folder as they read now. Files that are missing
// or do not hold a number are left out.
std::vector<gpuz::SensorRecord> readGpuSensors(const std::filesystem::path& hwmon);

} // namespace monitor
