// The dialog model: controls from the template, message routing through the
// replaceable procedures, and what a user can do to a dialog.
#include "platform/dialog.h"

#include "platform/dialog_units.h"
#include "platform/keys.h"
#include "platform/messages.h"

#include <algorithm>

namespace platform {

namespace {

// The one control holding mouse capture, across all dialogs; Dialog's destructor clears it when it
// points into the dying dialog.
Control* gCapture = nullptr;
// Set by setDialogCursor; moveMouse resets it to Arrow when the control under the mouse does not
// handle SetCursor.
SystemCursor gCursor = SystemCursor::Arrow;
// Raised by createFont and lowered by deleteFont for each non-null font, so a nonzero
// liveFontCount means fonts were not deleted.
int gLiveFonts = 0;

// Only enabled buttons, check boxes, edits and combo lists can take the focus; statics, group
// boxes and bitmaps never do.
bool takesFocus(const Control& control)
{
    switch (control.kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::Edit:
    case ControlKind::ComboList:
        return control.enabled;
    default:
        return false;
    }
}

// Returns the first control in template order that is a button with kStyleDefaultButton; null when
// there is none.
Control* defaultButton(Dialog& dialog)
{
    for (auto& control : dialog.controls()) {
        if (control->kind == ControlKind::Button && (control->style & kStyleDefaultButton))
            return control.get();
    }
    return nullptr;
}

// The next control that takes the focus after (or before) the focused one.
int nextFocus(Dialog& dialog, bool backwards)
{
    auto& controls = dialog.controls();
    const int count = static_cast<int>(controls.size());
    // Stays -1 when nothing has the focus, so the forward search starts at index 0; with duplicate
    // ids the last match wins.
    int start = -1;
    for (int i = 0; i < count; ++i) {
        if (controls[i]->id == dialog.focus() && dialog.focus() != kNoControlId)
            start = i;
    }
    // Each index is visited once and the last one visited is start itself, so a lone focusable
    // control keeps the focus; with no controls the loop is skipped and no modulo by zero happens.
    for (int step = 1; step <= count; ++step) {
        int i = backwards ? start - step : start + step;
        // Wraps both ways: with 4 controls, start 0 and backwards, -1 becomes ((-1 % 4) + 4) % 4 =
        // 3.
        i = ((i % count) + count) % count;
        if (takesFocus(*controls[i]))
            return controls[i]->id;
    }
    return dialog.focus();
}

} // namespace

// Every control's font points at this dialog's font_, and each control's procedure starts as
// defaultControlProc.
Dialog::Dialog(const DialogTemplate& dialogTemplate, DialogProc procedure, Window* owner)
    : template_(dialogTemplate)
    , dialogProcedure_(procedure)
    , windowProcedure_(defaultDialogWindowProc)
    , owner_(owner)
    , caption_(dialogTemplate.caption)
{
    font_.face = dialogTemplate.fontFace;
    font_.pixelHeight = fontPixelHeight(dialogTemplate.fontPoints);
    for (const ControlTemplate& item : dialogTemplate.controls) {
        auto control = std::make_unique<Control>();
        control->dialog = this;
        control->id = item.id;
        control->kind = item.kind;
        control->style = item.style;
        control->x = item.x;
        control->y = item.y;
        control->width = item.width;
        control->height = item.height;
        control->text = item.text;
        control->bitmap = item.bitmap;
        control->textLimit = item.textLimit;
        control->enabled = !(item.style & kStyleDisabled);
        control->font = &font_;
        control->procedure = defaultControlProc;
        controls_.push_back(std::move(control));
    }
    // The first control that can take the focus gets it; when none can, the focus stays
    // kNoControlId.
    for (auto& control : controls_) {
        if (takesFocus(*control)) {
            focus_ = control->id;
            break;
        }
    }
}

// Only the capture pointer is cleared here; controls and the dialog get their Destroy messages
// from destroyDialog, before deletion.
Dialog::~Dialog()
{
    for (auto& control : controls_) {
        if (gCapture == control.get())
            gCapture = nullptr;
    }
}

Control* Dialog::control(int id)
{
    for (auto& control : controls_) {
        // A kNoControlId request never matches, even though templates give controls that id by
        // default.
        if (control->id == id && id != kNoControlId)
            return control.get();
    }
    return nullptr;
}

std::intptr_t Dialog::send(DialogMessage message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Goes through the replaceable window procedure; the default one passes messages on to the
    // dialog procedure.
    return windowProcedure_(*this, message, wParam, lParam);
}

void Dialog::setText(int id, const std::string& text)
{
    if (Control* c = control(id)) {
        c->text = text;
        // Setters change state and count a change only when the id exists; unknown ids are
        // ignored.
        noteChange();
    }
}

std::string Dialog::text(int id)
{
    const Control* c = control(id);
    return c ? c->text : std::string();
}

void Dialog::setChecked(int id, bool checked)
{
    if (Control* c = control(id)) {
        c->checked = checked;
        noteChange();
    }
}

bool Dialog::isChecked(int id)
{
    const Control* c = control(id);
    return c && c->checked;
}

void Dialog::setEnabled(int id, bool enabled)
{
    if (Control* c = control(id)) {
        c->enabled = enabled;
        noteChange();
    }
}

bool Dialog::isEnabled(int id)
{
    const Control* c = control(id);
    return c && c->enabled;
}

void Dialog::clearList(int id)
{
    if (Control* c = control(id)) {
        c->entries.clear();
        c->selection = -1;
        noteChange();
    }
}

void Dialog::addListEntry(int id, const std::string& entry)
{
    if (Control* c = control(id)) {
        c->entries.push_back(entry);
        noteChange();
    }
}

void Dialog::selectListEntry(int id, int index)
{
    if (Control* c = control(id)) {
        // Any index outside the entries, including -1, clears the selection; with 3 entries, index
        // 5 gives -1.
        c->selection = index >= 0 && index < static_cast<int>(c->entries.size()) ? index : -1;
        noteChange();
    }
}

int Dialog::listSelection(int id)
{
    const Control* c = control(id);
    return c ? c->selection : -1;
}

std::string Dialog::listEntry(int id, int index)
{
    const Control* c = control(id);
    if (!c || index < 0 || index >= static_cast<int>(c->entries.size()))
        return std::string();
    return c->entries[static_cast<std::size_t>(index)];
}

int Dialog::listCount(int id)
{
    const Control* c = control(id);
    return c ? static_cast<int>(c->entries.size()) : 0;
}

// Only marks the dialog ended; runModalDialog sees ended() and destroys the dialog afterwards.
void Dialog::end(std::intptr_t result)
{
    ended_ = true;
    result_ = result;
    noteChange();
}

void Dialog::setFocus(int id)
{
    focus_ = id;
    noteChange();
}

std::intptr_t defaultDialogWindowProc(Dialog& dialog, DialogMessage message, std::uintptr_t wParam, std::intptr_t lParam)
{
    const std::intptr_t handled = dialog.dialogProcedure() ? dialog.dialogProcedure()(dialog, message, wParam, lParam) : 0;
    // An unhandled Close turns into a kIdCancel command, which goes through send and so reaches
    // the dialog procedure a second time.
    if (message == DialogMessage::Close && !handled)
        sendCommand(dialog, kIdCancel, kNotifyClicked);
    return handled;
}

std::intptr_t defaultControlProc(Control& control, ControlMessage message, std::uintptr_t, std::intptr_t)
{
    // Only clicks on enabled controls are handled; SetCursor returns 0 here, so moveMouse falls
    // back to the arrow.
    if (message != ControlMessage::Click || !control.enabled)
        return 0;
    switch (control.kind) {
    case ControlKind::CheckBox:
        // The toggle is made and counted before the command, so a dialog procedure reading
        // isChecked sees the new state.
        control.checked = !control.checked;
        control.dialog->noteChange();
        sendCommand(*control.dialog, control.id, kNotifyClicked);
        return 1;
    case ControlKind::Button:
        sendCommand(*control.dialog, control.id, kNotifyClicked);
        return 1;
    case ControlKind::Static:
        if (control.style & kStyleNotify) {
            sendCommand(*control.dialog, control.id, kNotifyClicked);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

std::intptr_t sendControlMessage(Control& control, ControlMessage message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return control.procedure(control, message, wParam, lParam);
}

void sendCommand(Dialog& dialog, int id, int notification)
{
    // The id goes in the low word and the notification in the high word; id 2 with 0x300 gives
    // 0x03000002. lParam is null when the dialog has no control with that id.
    const auto wParam = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(id))
        | (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(notification)) << 16);
    dialog.send(DialogMessage::Command, wParam, reinterpret_cast<std::intptr_t>(dialog.control(id)));
}

void pressControl(Dialog& dialog, int id)
{
    Control* control = dialog.control(id);
    if (!control || !control->enabled)
        return;
    // Clicking a static or other kind that takes no focus leaves the focus where it was.
    if (takesFocus(*control))
        dialog.setFocus(id);
    sendControlMessage(*control, ControlMessage::Click);
}

void chooseListEntry(Dialog& dialog, int id, int index)
{
    Control* control = dialog.control(id);
    if (!control || !control->enabled || control->kind != ControlKind::ComboList)
        return;
    // Focus and selection change before the command, so the handler sees the new selection,
    // already limited by selectListEntry.
    dialog.setFocus(id);
    dialog.selectListEntry(id, index);
    sendCommand(dialog, id, kNotifySelectionChange);
}

std::string filterTyping(const Control& edit, const std::string& text)
{
    std::string typed;
    for (const char c : text) {
        // Non-digits are dropped only in numbers-only edits, line breaks always, and the limit
        // counts what remains: "12a34\n5" with limit 3 gives "123".
        if ((edit.style & kStyleNumbersOnly) && (c < '0' || c > '9'))
            continue;
        if (c == '\r' || c == '\n')
            continue;
        typed += c;
    }
    if (edit.textLimit > 0 && typed.size() > static_cast<std::size_t>(edit.textLimit))
        typed.resize(static_cast<std::size_t>(edit.textLimit));
    return typed;
}

void typeText(Dialog& dialog, int id, const std::string& text)
{
    Control* control = dialog.control(id);
    // Typing replaces the whole text; disabled, read-only or non-edit controls are left untouched.
    if (!control || !control->enabled || control->kind != ControlKind::Edit || (control->style & kStyleReadOnly))
        return;
    dialog.setFocus(id);
    dialog.setText(id, filterTyping(*control, text));
    sendCommand(dialog, id, kNotifyEditChange);
}

bool pressDialogKey(Dialog& dialog, int virtualKey, bool shift)
{
    // Null when nothing has the focus or the focused id has no control.
    Control* focused = dialog.control(dialog.focus());
    switch (virtualKey) {
    case kKeyReturn:
        // A focused push button wins over the default button; Enter counts as the dialog's key
        // even when nothing is pressed.
        if (focused && focused->kind == ControlKind::Button) {
            pressControl(dialog, focused->id);
        } else if (Control* button = defaultButton(dialog)) {
            pressControl(dialog, button->id);
        }
        return true;
    case kKeyEscape: {
        const Control* cancel = dialog.control(kIdCancel);
        // Only an existing, disabled Cancel control blocks Escape; a dialog without one still gets
        // kIdCancel.
        if (!cancel || cancel->enabled)
            sendCommand(dialog, kIdCancel, kNotifyClicked);
        return true;
    }
    case kKeyTab:
        dialog.setFocus(nextFocus(dialog, shift));
        return true;
    case kKeySpace:
        if (focused && (focused->kind == ControlKind::CheckBox || focused->kind == ControlKind::Button)) {
            pressControl(dialog, focused->id);
            return true;
        }
        // Returns false so Space is not consumed when the focus is not on a check box or button.
        return false;
    default:
        return false;
    }
}

Control* controlAt(Dialog& dialog, int x, int y)
{
    // Rectangles are converted from dialog units on each call through the dialog's font.
    const DialogBaseUnits units = dialogBaseUnits(dialog.font());
    auto& controls = dialog.controls();
    // Later controls lie on top; a group box only frames the others.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        Control& control = **it;
        if (control.kind == ControlKind::GroupBox)
            continue;
        const PixelRect rect = dialogUnitsToPixels(control.x, control.y, control.width, control.height, units);
        if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height)
            return &control;
    }
    return nullptr;
}

void moveMouse(Dialog& dialog, int x, int y)
{
    const DialogBaseUnits units = dialogBaseUnits(dialog.font());
    Control* target = captureHolder();
    // A capture held in another dialog is ignored here, and the hit test decides.
    if (target && target->dialog != &dialog)
        target = nullptr;
    if (!target) {
        target = controlAt(dialog, x, y);
        // The capture holder gets no SetCursor, so the cursor is left unchanged while a control
        // holds the capture.
        if (target && !sendControlMessage(*target, ControlMessage::SetCursor))
            setDialogCursor(SystemCursor::Arrow);
        if (!target)
            setDialogCursor(SystemCursor::Arrow);
    }
    if (!target)
        return;
    const PixelRect rect = dialogUnitsToPixels(target->x, target->y, target->width, target->height, units);
    // The position is made relative to the control's top-left pixel before packing.
    sendControlMessage(*target, ControlMessage::MouseMove, 0, packWords(x - rect.x, y - rect.y));
}

void setCapture(Control* control) { gCapture = control; }

void releaseCapture() { gCapture = nullptr; }

Control* captureHolder() { return gCapture; }

void setDialogCursor(SystemCursor cursor) { gCursor = cursor; }

SystemCursor dialogCursor() { return gCursor; }

Font* createFont(const Font& logical)
{
    // Returns a heap copy that must go back through deleteFont to keep the count right.
    ++gLiveFonts;
    return new Font(logical);
}

void deleteFont(Font* font)
{
    if (!font)
        return;
    --gLiveFonts;
    delete font;
}

int liveFontCount() { return gLiveFonts; }

} // namespace platform
