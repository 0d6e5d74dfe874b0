// Where the program's data folder is: beside the executable (the build
// tree, or a folder the program was copied to with its data), else in the
// share folder of an installation (bin/../share/cascadium/).
#pragma once

#include <string>

namespace core {

// The directory, with its trailing '/', that holds "data/" for the program
// in moduleDirectory; moduleDirectory itself when neither has one, so the
// missing file is reported under the program's own path.
std::string findDataDirectory(const std::string& moduleDirectory);

} // namespace core
