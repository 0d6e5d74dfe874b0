// Driver texts from sysfs and the OpenGL driver, and the driver description.
#include "sysinfo/driver_texts.h"

#include <algorithm>

#include "sysinfo/bounded_file.h"

namespace Kestrixnm {
namespace {

// " (date)" or nothing.
std::string dateGroup(const std::string& date) { return date.empty() ? std::string() : " (" + date + ")"; }

} // namespace

std::string kernelDriverVersion(
    const std::filesystem::path& sysfsRoot, const std::filesystem::path& procfsRoot, const std::string& driverName)
{
    if (driverName.empty()) {
        return {};
    }
    auto version = readAttribute(sysfsRoot / "module" / driverName / "version");
    if (!version) {
        // Worked: with no module version, driver "amdgpu" and osrelease "6.1.0-18-amd64" give
        // "amdgpu 6.1.0-18-amd64"; when neither file reads, just "amdgpu".
        version = readAttribute(procfsRoot / "sys" / "kernel" / "osrelease");
    }
    return version ? driverName + " " + *version : driverName;
}

std::string openGlDriverText(std::string_view glVersion)
{
    glVersion = trimBlanks(glVersion);
    // Everything after the first blank; with no blank, find gives npos, which min clamps to the
    // size, so rest is empty and the whole text is returned.
    std::string_view rest = glVersion.substr(std::min(glVersion.find(' '), glVersion.size()));
    rest = trimBlanks(rest);
    if (rest.starts_with('(')) {
        const auto close = rest.find(')');
        // A parenthesis with no closing one empties rest, which also returns the whole text.
        rest = close == std::string_view::npos ? std::string_view() : trimBlanks(rest.substr(close + 1));
    }
    return std::string(rest.empty() ? glVersion : rest);
}

std::string buildDriverDescription(VendorKind kind, std::string_view nvidiaDriverVersion, const DriverTexts& texts)
{
    // The GL part goes into the NVIDIA and generic forms only; the Catalyst form leaves it out.
    const std::string gl = texts.openGlDriverName.empty() ? std::string() : " - GL:" + texts.openGlDriverName;
    if (kind == kVendorNvidia && !nvidiaDriverVersion.empty()) {
        return "Forceware " + std::string(nvidiaDriverVersion) + dateGroup(texts.driverDate) + gl;
    }
    if (kind == kVendorAmd && !texts.catalystVersion.empty()) {
        return texts.driverVersion + " - Catalyst " + texts.catalystVersion + dateGroup(texts.driverDate);
    }
    if (!texts.driverVersion.empty()) {
        return texts.driverVersion + dateGroup(texts.driverDate) + gl;
    }
    return "unknown";
}

} // namespace Kestrixnm
