// Dialog lifetimes: modeless and modal dialogs on the display, or headless
// for tests.
#include "platform/dialog.h"

#include "platform/dialog_view.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

namespace platform {

namespace {

// Once set, headless stays on; the driver is replaced by each call to showDialogsHeadless.
bool gHeadless = false;
HeadlessDriver gDriver;

} // namespace

void showDialogsHeadless(HeadlessDriver driver)
{
    gHeadless = true;
    gDriver = std::move(driver);
}

bool dialogsAreHeadless() { return gHeadless; }

bool dialogsCanBeShown() { return gHeadless || detail::displayAvailable(); }

Dialog* createDialog(const DialogTemplate& dialogTemplate, DialogProc procedure, Window* owner, std::intptr_t initParam)
{
    auto* dialog = new Dialog(dialogTemplate, procedure, owner);
    // On the display the view must open first; if it does not, the dialog is deleted, gets no
    // InitDialog, and null is returned.
    if (!gHeadless && !detail::openDialogView(*dialog)) {
        delete dialog;
        return nullptr;
    }
    dialog->send(DialogMessage::InitDialog, 0, initParam);
    return dialog;
}

void destroyDialog(Dialog* dialog)
{
    if (!dialog)
        return;
    // Controls get Destroy before the dialog does, then the view is closed and the dialog deleted.
    for (auto& control : dialog->controls())
        sendControlMessage(*control, ControlMessage::Destroy);
    dialog->send(DialogMessage::Destroy);
    if (!gHeadless)
        detail::closeDialogView(*dialog);
    delete dialog;
}

std::intptr_t runModalDialog(const DialogTemplate& dialogTemplate, DialogProc procedure, Window* owner, std::intptr_t initParam)
{
    Dialog* dialog = createDialog(dialogTemplate, procedure, owner, initParam);
    // -1 means the dialog could not be created, which is distinct from kIdOk and kIdCancel.
    if (!dialog)
        return -1;
    std::intptr_t result = kIdCancel;
    if (gHeadless) {
        // The driver is skipped when InitDialog already ended the dialog; a dialog the driver
        // leaves open keeps the kIdCancel result.
        if (gDriver && !dialog->ended())
            gDriver(*dialog);
        if (dialog->ended())
            result = dialog->result();
    } else {
        // The owner's earlier state is restored afterwards, so a disabled owner stays disabled.
        const bool ownerWasEnabled = isWindowEnabled(owner);
        setWindowEnabled(owner, false);
        const bool ended = detail::runMessageLoopUntil([dialog] { return dialog->ended(); });
        // When the loop returns without the dialog ending, the result is kIdOk.
        result = ended ? dialog->result() : kIdOk;
        // The owner may have gone meanwhile (a run that ended by itself).
        if (detail::isLiveWindow(owner))
            setWindowEnabled(owner, ownerWasEnabled);
    }
    // The dialog is destroyed on both paths.
    destroyDialog(dialog);
    return result;
}

} // namespace platform
