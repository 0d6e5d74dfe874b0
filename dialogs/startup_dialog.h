// The start-up dialog (template 129): the settings record as controls, the
// presets, and the starts of benchmark and stability runs. It stays open
// while runs come and go; Quit and the close box write the controls back to
// the settings and end the program's message loop.
#pragma once

#include "platform/dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace dialogs {

// What the dialog shows of the machine (the information library's answers
// and the physics hardware check).
struct StartupDialogFacts {
    std::string primaryGpuName;
    int vendorId = -1;
    int deviceId = -1;
    unsigned physxVersion = 0;
    unsigned physxGpuCount = 0;
    std::vector<int> msaaModes; // samples of each mode, in the library's order
};

// The application's side of the dialog.
struct StartupDialogHooks {
    std::function<void()> clearQuitRequest; // before a run starts
    std::function<bool()> startDemo;
    std::function<void()> closeDemo; // stops a run and shows its results, without a demo window
};

StartupDialogHooks& startupDialogHooks();

// The facts from the information library and the hardware check.
StartupDialogFacts gatherStartupDialogFacts();

// The open start-up dialog, null when none.
platform::Dialog* startupDialog();

// initParam: a StartupDialogFacts*.
std::intptr_t startupDialogProc(platform::Dialog& dialog, platform::DialogMessage message, std::uintptr_t wParam, std::intptr_t lParam);

void applyStartupDialogSettings(platform::Dialog& dialog);
void applyPreset1080(platform::Dialog& dialog);
void applyPreset720(platform::Dialog& dialog);

// The resolution list's 46 entries, separators and empty entries included.
const std::vector<std::string>& resolutionEntries();

} // namespace dialogs
