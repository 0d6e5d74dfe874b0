// Dialogs: templates as data, dialog procedures as message handlers, and the
// controls' state (enabled, checked, text, list entries, selection, focus).
//
// A dialog is a model first: everything a user can do to it (press a button,
// tick a check box, pick a list entry, type, press a key, move the mouse) is
// a call here, and the on-screen view makes the same calls. Tests drive the
// model directly, without a display (showDialogsHeadless).
//
// The dialog's window procedure passes messages to the dialog procedure; it
// and each control's procedure can be replaced (subclassed) at run time, and
// both dialogs and controls carry named properties for the state of such
// replacements. Main thread only.
#pragma once

#include "platform/bitmap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Window;

enum class ControlKind : std::uint8_t {
    Static, // text; with kStyleNotify a click sends a command
    Button, // push button
    CheckBox, // automatic check box: a click toggles it
    Edit, // one-line text box
    ComboList, // drop-down list
    GroupBox, // frame with a caption
    Bitmap, // picture
};

// Style bits of a control.
inline constexpr unsigned kStyleDefaultButton = 1u << 0; // Enter presses it
inline constexpr unsigned kStyleMultiline = 1u << 1; // button text on two lines ("\r\n")
inline constexpr unsigned kStyleNumbersOnly = 1u << 2; // edit takes digits only
inline constexpr unsigned kStylePassword = 1u << 3; // edit shows bullets
inline constexpr unsigned kStyleCentre = 1u << 4; // text centred
inline constexpr unsigned kStyleRight = 1u << 5; // text right-aligned
inline constexpr unsigned kStyleNotify = 1u << 6; // static: clicks send commands
inline constexpr unsigned kStyleDisabled = 1u << 7; // starts disabled
inline constexpr unsigned kStyleReadOnly = 1u << 8; // edit: shows its text, takes no typing

inline constexpr int kNoControlId = -1;
// Command ids every dialog knows.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Notification codes (high word of a command's wParam).
inline constexpr int kNotifyClicked = 0;
inline constexpr int kNotifySelectionChange = 1;
inline constexpr int kNotifyEditChange = 0x300;

struct ControlTemplate {
    int id = kNoControlId;
    ControlKind kind = ControlKind::Static;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    unsigned style = 0;
    const Bitmap* bitmap = nullptr; // ControlKind::Bitmap
    int textLimit = 0; // Edit: most characters, 0 = no limit
};

// A control by its id, kind, text, rectangle (dialog units) and style.
inline ControlTemplate controlItem(int id, ControlKind kind, std::string text, int x, int y, int width, int height, unsigned style = 0)
{
    return ControlTemplate {id, kind, std::move(text), x, y, width, height, style};
}

struct DialogTemplate {
    std::string caption;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    bool centred = true;
    std::string fontFace; // resolved through fontconfig
    int fontPoints = 8;
    std::vector<ControlTemplate> controls;
};

// A logical font: what createFont makes and controls draw with.
struct Font {
    std::string face;
    int pixelHeight = 0;
    bool underline = false;
};

enum class SystemCursor { Arrow, Hand };

// Messages of the dialog's window procedure (and so of dialog procedures).
enum class DialogMessage {
    InitDialog, // lParam: the value given to createDialog / runModalDialog
    Command, // wParam: control id in the low word, notification in the high word; lParam: Control*
    ColorStatic, // statics, group boxes and read-only edits. wParam: StaticColours* to fill;
                 // lParam: Control*. Nonzero result: handled
    Close, // the close box; default: command kIdCancel
    Destroy,
};

// Messages of a control's procedure.
enum class ControlMessage {
    SetCursor, // the mouse is over the control; nonzero result: cursor set
    MouseMove, // lParam: packed client position (packWords), relative to the control
    Click, // the user pressed and released the mouse on it
    Destroy,
};

struct StaticColours {
    std::uint32_t text = 0x000000; // 0xRRGGBB
    bool filled = false; // false: transparent
    std::uint32_t background = 0; // 0xRRGGBB, when filled
};

class Dialog;
struct Control;

using DialogProc = std::intptr_t (*)(Dialog& dialog, DialogMessage message, std::uintptr_t wParam, std::intptr_t lParam);
using ControlProc = std::intptr_t (*)(Control& control, ControlMessage message, std::uintptr_t wParam, std::intptr_t lParam);

using Properties = std::map<std::string, std::intptr_t>;

struct Control {
    Dialog* dialog = nullptr;
    int id = kNoControlId;
    ControlKind kind = ControlKind::Static;
    unsigned style = 0;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    std::string text;
    const Bitmap* bitmap = nullptr;
    int textLimit = 0;
    bool enabled = true;
    bool checked = false;
    std::vector<std::string> entries; // ComboList
    int selection = -1; // ComboList: -1 none
    const Font* font = nullptr; // the dialog's font unless set
    ControlProc procedure = nullptr;
    Properties properties;
};

class Dialog {
public:
    Dialog(const DialogTemplate& dialogTemplate, DialogProc procedure, Window* owner);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    const DialogTemplate& dialogTemplate() const { return template_; }
    Window* owner() const { return owner_; }
    // The dialog's window on the display; null without one.
    Window* window() const { return window_; }
    void setWindow(Window* window) { window_ = window; }
    const Font& font() const { return font_; }

    // Null when the dialog has no such control.
    Control* control(int id);
    std::vector<std::unique_ptr<Control>>& controls() { return controls_; }

    std::intptr_t send(DialogMessage message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // The procedure send() calls first; the dialog procedure by default.
    DialogProc windowProcedure() const { return windowProcedure_; }
    void setWindowProcedure(DialogProc procedure) { windowProcedure_ = procedure; }
    DialogProc dialogProcedure() const { return dialogProcedure_; }

    void setCaption(const std::string& caption) { caption_ = caption; }
    const std::string& caption() const { return caption_; }

    // Control state.
    void setText(int id, const std::string& text);
    std::string text(int id);
    void setChecked(int id, bool checked);
    bool isChecked(int id);
    void setEnabled(int id, bool enabled);
    bool isEnabled(int id);
    void clearList(int id);
    void addListEntry(int id, const std::string& entry);
    void selectListEntry(int id, int index); // -1: none
    int listSelection(int id);
    std::string listEntry(int id, int index);
    int listCount(int id);

    // The dialog's end: modal dialogs return the result.
    void end(std::intptr_t result);
    bool ended() const { return ended_; }
    std::intptr_t result() const { return result_; }

    // Keyboard focus: a control id, kNoControlId when nothing has it.
    int focus() const { return focus_; }
    void setFocus(int id);

    Properties& properties() { return properties_; }
    // Counts changes to what the dialog shows, so a view knows to draw.
    unsigned changeCount() const { return changes_; }
    void noteChange() { ++changes_; }

private:
    DialogTemplate template_;
    DialogProc dialogProcedure_;
    DialogProc windowProcedure_;
    Window* owner_;
    Window* window_ = nullptr;
    Font font_;
    std::string caption_;
    std::vector<std::unique_ptr<Control>> controls_;
    bool ended_ = false;
    std::intptr_t result_ = 0;
    int focus_ = kNoControlId;
    Properties properties_;
    unsigned changes_ = 0;
};

// The window procedure a dialog starts with: calls the dialog procedure;
// an unhandled Close becomes the command kIdCancel.
std::intptr_t defaultDialogWindowProc(Dialog& dialog, DialogMessage message, std::uintptr_t wParam, std::intptr_t lParam);
// The procedure each control starts with: a click on a push button or a
// static with kStyleNotify sends its command, a check box toggles first.
std::intptr_t defaultControlProc(Control& control, ControlMessage message, std::uintptr_t wParam, std::intptr_t lParam);
std::intptr_t sendControlMessage(Control& control, ControlMessage message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

// A command message to the dialog, as controls send them.
void sendCommand(Dialog& dialog, int id, int notification);

// What a user does, for the view and for tests.
// A click on the control: ignored when it is disabled or not there.
void pressControl(Dialog& dialog, int id);
// Picks list entry index (a selection-change command follows).
void chooseListEntry(Dialog& dialog, int id, int index);
// Replaces the edit's text as typing would: characters a numbers-only edit
// refuses are dropped and the text is cut at its limit.
void typeText(Dialog& dialog, int id, const std::string& text);
// Enter (default button, or the focused push button), Escape (kIdCancel),
// Tab and Shift+Tab (focus), Space (focused check box or button). Virtual-key
// codes of platform/keys.h. True when the key was the dialog's.
bool pressDialogKey(Dialog& dialog, int virtualKey, bool shift = false);
// The mouse at client pixel (x, y): to the control holding the capture,
// else the control under it (which also gets SetCursor).
void moveMouse(Dialog& dialog, int x, int y);
// The control under client pixel (x, y), topmost first; null when none.
Control* controlAt(Dialog& dialog, int x, int y);
// The edit's text as a user could enter it.
std::string filterTyping(const Control& edit, const std::string& text);

// Mouse capture: the control that gets every mouse move, wherever it is.
void setCapture(Control* control);
void releaseCapture();
Control* captureHolder();

// The cursor shown over dialogs.
void setDialogCursor(SystemCursor cursor);
SystemCursor dialogCursor();

// Fonts made here must be deleted with deleteFont.
Font* createFont(const Font& logical);
void deleteFont(Font* font);
int liveFontCount();

// Dialogs. createDialog shows a modeless dialog (it lives until
// destroyDialog); runModalDialog returns when the dialog ends (with its
// result) or when the quit message arrives (then the dialog is destroyed,
// the quit message is posted again and the result is kIdOk). The owner is
// disabled while a modal dialog is open.
Dialog* createDialog(const DialogTemplate& dialogTemplate, DialogProc procedure, Window* owner, std::intptr_t initParam = 0);
void destroyDialog(Dialog* dialog);
std::intptr_t runModalDialog(const DialogTemplate& dialogTemplate, DialogProc procedure, Window* owner, std::intptr_t initParam = 0);

// Tests: dialogs get no window. A modal dialog is given to the driver after
// its initialisation; when the driver leaves it open it ends with kIdCancel.
using HeadlessDriver = std::function<void(Dialog& dialog)>;
void showDialogsHeadless(HeadlessDriver driver);
bool dialogsAreHeadless();
// False when dialogs cannot be shown: no display and not headless.
bool dialogsCanBeShown();

} // namespace platform
