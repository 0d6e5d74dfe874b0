// The on-screen view of a dialog (private to platform/; main thread only).
#pragma once

namespace platform {
class Dialog;
}

namespace platform::detail {

// A window of its own showing the dialog; false when none can be made.
bool openDialogView(Dialog& dialog);
void closeDialogView(Dialog& dialog);
// False when there is no display to show dialogs on.
bool displayAvailable();

} // namespace platform::detail
