// Lookup in pci.ids: vendor lines "vvvv  name", device lines "\tdddd  name".
#include "sysinfo/pci_id_database.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace Kestrixnm {
namespace {

// The database is about 1.4 MB; anything far larger is not one.
constexpr std::uintmax_t kMaxDatabaseBytes = 64u << 20;

std::string idPrefix(unsigned id)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x  ", id & 0xFFFF);
    return text;
}

} // namespace

std::string pciDeviceName(const std::filesystem::path& database, unsigned vendor, unsigned device)
{
    std::error_code error;
    if (database.empty() || !std::filesystem::is_regular_file(database, error)
        || std::filesystem::file_size(database, error) > kMaxDatabaseBytes || error) {
        return {};
    }
    std::ifstream file(database);
    const std::string vendorPrefix = idPrefix(vendor);
    const std::string devicePrefix = "\t" + idPrefix(device);
    std::string vendorName;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (vendorName.empty()) {
            if (line.starts_with(vendorPrefix)) {
                vendorName = line.substr(vendorPrefix.size());
            }
        } else if (line.starts_with(devicePrefix)) {
            return vendorName + " " + line.substr(devicePrefix.size());
        } else if (!line.empty() && line[0] != '\t' && line[0] != '#') {
            break; // the next vendor: the device is not listed
        }
    }
    return {};
}

} // namespace Kestrixnm
