// The data folder beside the executable or in the installed share folder.
#include "core/data_directory.h"

#include <filesystem>
#include <system_error>

namespace core {

std::string findDataDirectory(const std::string& moduleDirectory)
{
    std::error_code error;
    for (const std::string& candidate : {moduleDirectory, moduleDirectory + CASCADIUM_INSTALLED_DATA_FROM_BIN}) {
        if (std::filesystem::is_directory(candidate + "data", error))
            return candidate;
    }
    return moduleDirectory;
}

} // namespace core
