// Names from the system's PCI id database (the pci.ids file of pciutils).
#pragma once

#include <filesystem>
#include <string>

namespace Kestrixnm {

// "<vendor name> <device name>" as lspci prints it, e.g. "NVIDIA Corporation
// GF100 [GeForce GTX 480]"; empty when the database is missing, too large or
// does not list the device.
std::string pciDeviceName(const std::filesystem::path& database, unsigned vendor, unsigned device);

} // namespace Kestrixnm
