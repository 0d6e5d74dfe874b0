// The command line: switches searched as substrings of one text.
#pragma once

#include "core/startup_options.h"

// Applies every switch found in commandLine, in the fixed table order, so a
// later row overrides an earlier one. A null text does nothing.
void parseCommandLine(StartupOptions& options, const char* commandLine);

// Every switch with its meaning, for --help.
const char* commandLineHelp();
