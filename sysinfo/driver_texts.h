// The graphics driver's texts on Linux and the one-line driver description.
// The kernel driver bound to the primary adapter gives the driver version
// ("amdgpu 6.1.0-18-amd64", "nvidia 550.54.14"); the OpenGL driver's own
// version text ("Mesa 22.3.6") stands where the OpenGL driver's name stood.
// Linux keeps no driver date and no Catalyst texts: those stay empty.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "sysinfo/gpu_entry.h"

namespace Kestrixnm {

struct DriverTexts {
    std::string driverVersion = "Unknown version";
    std::string driverDate;
    std::string openGlDriverName;
    std::string catalystVersion;
    std::string releaseVersion;
};

// "<driver> <version>": the module's own version when it has one (drivers
// built outside the kernel), else the kernel release it was built with.
// Empty when no driver is bound.
std::string kernelDriverVersion(
    const std::filesystem::path& sysfsRoot, const std::filesystem::path& procfsRoot, const std::string& driverName);

// The driver part of a GL_VERSION text: "4.5 (Compatibility Profile) Mesa
// 22.3.6" gives "Mesa 22.3.6", "4.6.0 NVIDIA 550.54.14" gives "NVIDIA 550.54.14";
// a text with nothing after the version gives the text itself.
std::string openGlDriverText(std::string_view glVersion);

// The description: the NVIDIA form when the NVIDIA driver's version is known,
// the Catalyst form for AMD with a Catalyst version, else the generic forms;
// "unknown" when none applies. A date group is written only when there is a date.
std::string buildDriverDescription(VendorKind kind, std::string_view nvidiaDriverVersion, const DriverTexts& texts);

} // namespace Kestrixnm
