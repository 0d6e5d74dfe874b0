// Font files on this system, found by family name through fontconfig.
#pragma once

#include <string>

namespace platform {

// The file fontconfig matches best for the family ("Arial", "MS Shell Dlg");
// empty when none.
std::string matchFontFile(const std::string& family);

// The file of a dialog font. The Windows dialog faces ("MS Shell Dlg",
// "MS Sans Serif") have no fontconfig alias of their own; Arial's metric
// twin stands in for them.
std::string matchDialogFontFile(const std::string& face);

} // namespace platform
