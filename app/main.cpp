// cascadium: the program's main().
#include "app/command_line.h"
#include "app/entry.h"
#include "core/version.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // --help and --version are looked for anywhere in the arguments. The first one found prints
    // and ends the program with 0 before the run starts, so later arguments are ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(app::commandLineHelp().c_str(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s v%s\n", core::kProductName, core::kVersionText);
            return 0;
        }
    }
    return app::runCascadium(app::joinCommandLine(argc, argv));
}
