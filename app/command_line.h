// The command line: switches searched as substrings of one text.
#pragma once

#include "core/startup_options.h"

#include <string>

namespace app {

// Applies every switch of the settings table found in commandLine, in the
// table's order, so a later switch of a setting overrides an earlier one. A
// null text does nothing.
void parseCommandLine(core::StartupOptions& options, const char* commandLine);

// Every switch with its meaning, for --help.
std::string commandLineHelp();

} // namespace app
