// Font files on this system, found by family name through fontconfig.
#pragma once

#include <string>

namespace platform {

// The file fontconfig matches best for the family ("Arial", "MS Shell Dlg");
// empty when none.
std::string matchFontFile(const std::string& family);

} // namespace platform
