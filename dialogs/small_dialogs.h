// The particle-count dialog (template 159) and the About dialog (103).
#pragma once

#include "platform/dialog.h"

namespace platform {
class Window;
}

namespace dialogs {

// Edits num_total_particles; returns kIdOk or kIdCancel. OK keeps the count
// unless the text is a number above 0.
std::intptr_t showParticleCountDialog(platform::Window* owner);
void showAboutDialog(platform::Window* owner);

std::intptr_t particleCountDialogProc(
    platform::Dialog& dialog, platform::DialogMessage message, std::uintptr_t wParam, std::intptr_t lParam);
std::intptr_t aboutDialogProc(platform::Dialog& dialog, platform::DialogMessage message, std::uintptr_t wParam, std::intptr_t lParam);

// The About dialog's page for a command id; empty for other ids.
std::string aboutPage(int id);

} // namespace dialogs
