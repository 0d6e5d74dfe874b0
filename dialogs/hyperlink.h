// Hyperlinks: static texts of a dialog turned into links after the dialog is
// made. The text is green, underlined while the mouse is over it, shows the
// hand cursor, and a click reaches the dialog procedure as a command with the
// control's id. The control and its dialog are subclassed; all state lives
// in their properties and is restored and freed when they are destroyed.
#pragma once

#include "platform/dialog.h"

namespace dialogs {

inline constexpr std::uint32_t kHyperlinkColour = 0x008E00; // RGB (0, 142, 0)

inline constexpr const char* kPropertyOriginalProc = "_Hyperlink_Original_Proc_";
inline constexpr const char* kPropertyOriginalFont = "_Hyperlink_Original_Font_";
inline constexpr const char* kPropertyUnderlineFont = "_Hyperlink_Underline_Font_";
inline constexpr const char* kPropertyFromStatic = "_Hyperlink_From_Static_";

// Always true.
bool makeHyperlink(platform::Control& control);
// makeHyperlink on the dialog's control; false when there is no such control.
bool makeDialogItemHyperlink(platform::Dialog& dialog, int id);

std::intptr_t hyperlinkParentProc(platform::Dialog& dialog, platform::DialogMessage message, std::uintptr_t wParam, std::intptr_t lParam);
std::intptr_t hyperlinkControlProc(
    platform::Control& control, platform::ControlMessage message, std::uintptr_t wParam, std::intptr_t lParam);

} // namespace dialogs
