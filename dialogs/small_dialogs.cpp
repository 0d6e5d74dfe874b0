// The particle-count and About dialogs' procedures.
#include "dialogs/small_dialogs.h"

#include "core/startup_options.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/hyperlink.h"
#include "dialogs/web_pages.h"
#include "platform/messages.h"

#include <cstdio>
#include <cstdlib>

namespace dialogs {

using platform::Dialog;
using platform::DialogMessage;
using namespace about_ids;

namespace {

// The command id is the low 16 bits of wParam; the high half is not used in this file.
int commandId(std::uintptr_t wParam) { return platform::lowWord(wParam) & 0xFFFF; }

} // namespace

// The procedure ends the dialog with kIdOk or kIdCancel from its buttons, and that value comes
// back here.
std::intptr_t showParticleCountDialog(platform::Window* owner)
{
    return platform::runModalDialog(particleCountDialogTemplate(), particleCountDialogProc, owner);
}

void showAboutDialog(platform::Window* owner) { platform::runModalDialog(aboutDialogTemplate(), aboutDialogProc, owner); }

std::intptr_t particleCountDialogProc(Dialog& dialog, DialogMessage message, std::uintptr_t wParam, std::intptr_t)
{
    switch (message) {
    case DialogMessage::InitDialog:
        dialog.setText(kParticleCountEdit, std::to_string(core::startupOptions().num_total_particles));
        return 1;
    case DialogMessage::Command:
        if (commandId(wParam) == platform::kIdOk) {
            // At most 127 characters are parsed; strtol reads leading decimal digits, so "12x"
            // gives 12 and "abc" gives 0.
            const std::string text = dialog.text(kParticleCountEdit).substr(0, 127);
            const long count = std::strtol(text.c_str(), nullptr, 10);
            // Zero, negative and out-of-int values keep the old count: "3000000000" exceeds
            // 0x7FFFFFFF and is ignored.
            if (count > 0 && count <= 0x7FFFFFFF)
                core::startupOptions().num_total_particles = static_cast<int>(count);
            // OK ends with kIdOk even when the text was rejected, so the caller refreshes its
            // label either way.
            dialog.end(platform::kIdOk);
            return 1;
        }
        if (commandId(wParam) == platform::kIdCancel) {
            dialog.end(platform::kIdCancel);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

std::string aboutPage(int id)
{
    // Every page goes through the score server's address; the author entry uses authorAddress, the
    // rest a redirect page.
    const std::string& server = scoreServerAddress();
    switch (id) {
    case kAuthor:
        return authorAddress(server);
    case kHomepage:
        return redirectAddress(server, kPageHome);
    case kTwitter:
        return redirectAddress(server, kPageTwitter);
    case kToolTwo:
        return redirectAddress(server, kPageToolTwo);
    case kToolThree:
        return redirectAddress(server, kPageToolThree);
    case kToolFive:
        return redirectAddress(server, kPageToolFive);
    case kToolOne:
        return redirectAddress(server, kPageToolOne);
    case kToolFour:
        return redirectAddress(server, kPageToolFour);
    case kDonate:
        return redirectAddress(server, kPageDonate);
    default:
        return std::string();
    }
}

std::intptr_t aboutDialogProc(Dialog& dialog, DialogMessage message, std::uintptr_t wParam, std::intptr_t)
{
    // One 256-byte buffer serves both formatted lines; longer text is cut by snprintf.
    char text[256];
    switch (message) {
    case DialogMessage::InitDialog:
        makeDialogItemHyperlink(dialog, kHomepage);
        makeDialogItemHyperlink(dialog, kTwitter);
        makeDialogItemHyperlink(dialog, kAuthor);
        std::snprintf(text, sizeof text, "Pelkora %s v%d.%d.%d - NVIDIA PhysX benchmark", "Cascadium", 1, 4, 0);
        dialog.setText(kTitle, text);
        dialog.setText(kAuthorLabel, "Author:");
        std::snprintf(text, sizeof text, "Build: [%s @ %s]", "Nov  8 2011", "09:23:50");
        dialog.setText(kBuildLine, text);
        // Shows the server address next to its online-scores redirect.
        dialog.setText(kAddresses, scoreServerAddress() + " | " + redirectAddress(scoreServerAddress(), kPageOnlineScores));
        return 1;
    case DialogMessage::Command: {
        const int id = commandId(wParam);
        // OK and Cancel both end the dialog with kIdCancel, so its result carries nothing.
        if (id == platform::kIdOk || id == platform::kIdCancel) {
            dialog.end(platform::kIdCancel);
            return 1;
        }
        // Any other command, such as a hyperlink click, opens aboutPage for its id; ids it doesn't
        // list give an empty address.
        openWebPage(aboutPage(id));
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace dialogs
