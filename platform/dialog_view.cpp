// Dialogs on the display: one SDL window per dialog with its own GL context
// and Dear ImGui context, drawn on the main thread. Every user action goes
// through the dialog model's calls (pressControl, chooseListEntry, typeText,
// pressDialogKey, moveMouse), exactly as the tests make them.
#include "platform/dialog_view.h"

#include "platform/dialog.h"
#include "platform/dialog_units.h"
#include "platform/font_files.h"
#include "platform/gl_context.h"
#include "platform/keys.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_video.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl2.h>
#include <cfloat>
#include <cstring>
#include <functional>
#include <imgui.h>
#include <imgui_internal.h>
#include <map>
#include <memory>

namespace platform::detail {

namespace {

constexpr ImU32 kDialogFace = IM_COL32(240, 240, 240, 255);
constexpr ImU32 kGreyText = IM_COL32(160, 160, 160, 255);
constexpr ImU32 kFrame = IM_COL32(160, 160, 160, 255);
// The number of frames a view still draws after an event or a change in its dialog's change count.
constexpr int kFramesAfterChange = 3;

// Per-dialog display state, owned by gViews from openDialogView until closeDialogView.
struct DialogView {
    Dialog* dialog = nullptr;
    Window* window = nullptr;
    std::unique_ptr<GlContext> gl;
    ImGuiContext* imgui = nullptr;
    ImFont* font = nullptr;
    DialogBaseUnits units;
    // A texture is uploaded once per Bitmap address, the first time that bitmap is drawn, and all
    // of them are deleted when the view closes.
    std::map<const Bitmap*, GLuint> textures;
    // Starts at the largest unsigned value, so the first drawIfNeeded finds a difference unless
    // the dialog's count happens to equal it.
    unsigned drawnChanges = ~0u;
    int framesToDraw = kFramesAfterChange;
    int imguiFocus = kNoControlId; // the edit ImGui was last told to focus
    // The cursor last set, so that SDL_SetCursor runs only when dialogCursor() changes.
    SystemCursor cursor = SystemCursor::Arrow;
    // Zero means no frame has been drawn yet; drawOneFrame then uses 1/60 s as the first delta.
    Uint64 lastFrame = 0;
    // What the user did during a frame, done after it: a command may open a
    // modal dialog (whose loop draws this view too) or close this one.
    std::vector<std::function<void()>> actions;
};

// Commands run by a view can open or close dialogs, so code that keeps a DialogView pointer across
// a call checks it against this map with isLiveView.
std::map<const Dialog*, std::unique_ptr<DialogView>> gViews; // main thread only
// Both cursors are created on first need and kept afterwards.
SDL_Cursor* gHandCursor = nullptr;
SDL_Cursor* gArrowCursor = nullptr;

void later(DialogView& view, std::function<void()> action) { view.actions.push_back(std::move(action)); }

// This is a linear search by pointer, which is enough for the few dialogs open at once. drawFrame
// and drawViews call it after anything that may have destroyed the view.
bool isLiveView(const DialogView* view)
{
    for (const auto& [dialog, candidate] : gViews) {
        if (candidate.get() == view)
            return true;
    }
    return false;
}

// Unpacks 0xRRGGBB with opaque alpha: 0x112233 gives red 0x11, green 0x22 and blue 0x33.
ImU32 fromRgb(std::uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255); }

ImVec2 topLeft(const PixelRect& r) { return ImVec2(static_cast<float>(r.x), static_cast<float>(r.y)); }

ImVec2 size(const PixelRect& r) { return ImVec2(static_cast<float>(r.width), static_cast<float>(r.height)); }

// The dialog model decides the cursor. The arrow is used when the hand cursor could not be
// created.
void applyCursor(DialogView& view)
{
    const SystemCursor wanted = dialogCursor();
    if (wanted == view.cursor)
        return;
    view.cursor = wanted;
    if (!gHandCursor)
        gHandCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (!gArrowCursor)
        gArrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_Cursor* cursor = wanted == SystemCursor::Hand && gHandCursor ? gHandCursor : gArrowCursor;
    if (cursor)
        SDL_SetCursor(cursor);
}

// This must run while the view's GL context is current, which drawOneFrame ensures before drawing
// controls. An unpack alignment of 1 reads rows of any width tightly, so rgba must hold width *
// height * 4 bytes.
GLuint bitmapTexture(DialogView& view, const Bitmap* bitmap)
{
    const auto found = view.textures.find(bitmap);
    if (found != view.textures.end())
        return found->second;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bitmap->width, bitmap->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bitmap->rgba.data());
    view.textures.emplace(bitmap, texture);
    return texture;
}

// Text lines of a control ("\r\n" separated), each aligned in the rectangle.
void drawText(ImDrawList* draw, const Control& control, const PixelRect& r, ImU32 colour, float alignX, float alignY)
{
    std::vector<std::string> lines;
    std::string line;
    // Each '\r' is dropped and each '\n' ends a line. "OK\r\nCancel" gives two lines, and a
    // trailing newline gives an empty last line.
    for (std::size_t i = 0; i < control.text.size(); ++i) {
        const char c = control.text[i];
        if (c == '\r')
            continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // The last line is always added, so empty text still counts as one line.
    lines.push_back(line);
    const float lineHeight = ImGui::GetFontSize();
    const float total = lineHeight * static_cast<float>(lines.size());
    // An alignY of 0 is top and 0.5 is centred. With a height of 20 and two 13-pixel lines, the
    // total is 26, so centred text starts 3 pixels above r.y.
    float y = static_cast<float>(r.y) + (static_cast<float>(r.height) - total) * alignY;
    // Text wider than its control runs on over the dialog rather than losing letters.
    const ImVec4 clip(0.0f, static_cast<float>(r.y), ImGui::GetIO().DisplaySize.x, static_cast<float>(r.y + r.height));
    for (const std::string& text : lines) {
        const float width = ImGui::CalcTextSize(text.c_str()).x;
        const float x = static_cast<float>(r.x) + (static_cast<float>(r.width) - width) * alignX;
        draw->AddText(nullptr, 0.0f, ImVec2(x, y), colour, text.c_str(), nullptr, 0.0f, &clip);
        // The underline sits one pixel above the bottom of the line and is as wide as that line's
        // text.
        if (control.font && control.font->underline)
            draw->AddLine(ImVec2(x, y + lineHeight - 1), ImVec2(x + width, y + lineHeight - 1), colour);
        y += lineHeight;
    }
}

float horizontalAlignment(const Control& control)
{
    // When both bits are set, centring wins over right alignment.
    if (control.style & kStyleCentre)
        return 0.5f;
    return (control.style & kStyleRight) ? 1.0f : 0.0f;
}

StaticColours staticColours(Dialog& dialog, Control& control)
{
    StaticColours colours;
    // The colours struct and the control go by address as the message's two parameters. A handler
    // may fill the struct; otherwise StaticColours' own defaults are returned.
    dialog.send(DialogMessage::ColorStatic, reinterpret_cast<std::uintptr_t>(&colours), reinterpret_cast<std::intptr_t>(&control));
    return colours;
}

void drawStatic(DialogView& view, Control& control, const PixelRect& r)
{
    Dialog& dialog = *view.dialog;
    const StaticColours colours = staticColours(dialog, control);
    // A disabled control is grey whatever colour the handler chose.
    const ImU32 colour = control.enabled ? fromRgb(colours.text) : kGreyText;
    drawText(ImGui::GetWindowDrawList(), control, r, colour, horizontalAlignment(control), 0.0f);
    // Only statics with the notify style can be clicked, through an invisible button laid over
    // their rectangle.
    if (control.style & kStyleNotify) {
        ImGui::SetCursorPos(topLeft(r));
        ImGui::PushID(control.id);
        if (ImGui::InvisibleButton("##static", size(r)))
            later(view, [&dialog, id = control.id] { pressControl(dialog, id); });
        ImGui::PopID();
    }
}

void drawButton(DialogView& view, Control& control, const PixelRect& r)
{
    Dialog& dialog = *view.dialog;
    ImGui::SetCursorPos(topLeft(r));
    // PushID makes the shared label "##button" unique for each control.
    ImGui::PushID(control.id);
    ImGui::BeginDisabled(!control.enabled);
    const bool clicked = ImGui::Button("##button", size(r));
    ImGui::EndDisabled();
    ImGui::PopID();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The caption is drawn over the button afterwards, centred both ways.
    drawText(draw, control, r, control.enabled ? IM_COL32_BLACK : kGreyText, 0.5f, 0.5f);
    if ((control.style & kStyleDefaultButton) && control.enabled)
        draw->AddRect(topLeft(r), ImVec2(static_cast<float>(r.x + r.width), static_cast<float>(r.y + r.height)), IM_COL32_BLACK);
    if (clicked)
        later(view, [&dialog, id = control.id] { pressControl(dialog, id); });
}

void drawCheckBox(DialogView& view, Control& control, const PixelRect& r)
{
    Dialog& dialog = *view.dialog;
    // The checkbox is centred vertically in the template's rectangle using ImGui's frame height.
    ImGui::SetCursorPos(
        ImVec2(static_cast<float>(r.x), static_cast<float>(r.y) + (static_cast<float>(r.height) - ImGui::GetFrameHeight()) * 0.5f));
    ImGui::PushID(control.id);
    ImGui::BeginDisabled(!control.enabled);
    // ImGui toggles only this copy. The control's state changes only when the model's pressControl
    // runs later.
    bool checked = control.checked;
    if (ImGui::Checkbox(control.text.c_str(), &checked))
        later(view, [&dialog, id = control.id] { pressControl(dialog, id); });
    ImGui::EndDisabled();
    ImGui::PopID();
}

// A nonzero return from the character filter discards the character, so only '0' to '9' get
// through.
int digitsOnly(ImGuiInputTextCallbackData* data) { return (data->EventChar >= '0' && data->EventChar <= '9') ? 0 : 1; }

// A read-only edit: a sunken frame with its text, coloured as a static is.
void drawReadOnlyEdit(DialogView& view, Control& control, const PixelRect& r)
{
    const StaticColours colours = staticColours(*view.dialog, control);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 a = topLeft(r);
    const ImVec2 b(static_cast<float>(r.x + r.width), static_cast<float>(r.y + r.height));
    if (colours.filled)
        draw->AddRectFilled(a, b, fromRgb(colours.background));
    draw->AddRect(a, b, kFrame);
    // The text is inset by 2 pixels on each side so that it does not touch the frame.
    const PixelRect inside {r.x + 2, r.y, r.width - 4, r.height};
    drawText(draw, control, inside, control.enabled ? fromRgb(colours.text) : kGreyText, horizontalAlignment(control), 0.5f);
}

void drawEdit(DialogView& view, Control& control, const PixelRect& r)
{
    Dialog& dialog = *view.dialog;
    if (control.style & kStyleReadOnly) {
        drawReadOnlyEdit(view, control, r);
        return;
    }
    char buffer[1024];
    // Text longer than 1023 bytes is cut off by snprintf.
    std::snprintf(buffer, sizeof buffer, "%s", control.text.c_str());
    ImGuiInputTextFlags flags = 0;
    if (control.style & kStylePassword)
        flags |= ImGuiInputTextFlags_Password;
    if (control.style & kStyleNumbersOnly)
        flags |= ImGuiInputTextFlags_CallbackCharFilter;
    // One byte is added for the terminator: a textLimit of 5 gives a capacity of 6, which allows
    // five characters.
    const std::size_t capacity = control.textLimit > 0 ? static_cast<std::size_t>(control.textLimit) + 1 : sizeof buffer;
    ImGui::SetCursorPos(topLeft(r));
    ImGui::SetNextItemWidth(static_cast<float>(r.width));
    ImGui::PushID(control.id);
    ImGui::BeginDisabled(!control.enabled);
    // When the dialog moves its focus to this edit, ImGui is asked once to focus it, before
    // InputText so that the request applies to this item. Recording the id stops the request from
    // repeating on every frame.
    if (dialog.focus() == control.id && view.imguiFocus != control.id && control.enabled) {
        ImGui::SetKeyboardFocusHere();
        view.imguiFocus = control.id;
    }
    const bool changed = ImGui::InputText("##edit", buffer, capacity < sizeof buffer ? capacity : sizeof buffer, flags,
        (flags & ImGuiInputTextFlags_CallbackCharFilter) ? digitsOnly : nullptr);
    // Clicking into the edit moves the dialog's focus at once rather than after the frame.
    if (ImGui::IsItemActivated()) {
        view.imguiFocus = control.id;
        dialog.setFocus(control.id);
    }
    ImGui::EndDisabled();
    ImGui::PopID();
    if (changed)
        later(view, [&dialog, id = control.id, typed = std::string(buffer)] { typeText(dialog, id, typed); });
}

void drawComboList(DialogView& view, Control& control, const PixelRect& r)
{
    Dialog& dialog = *view.dialog;
    ImGui::SetCursorPos(topLeft(r));
    ImGui::SetNextItemWidth(static_cast<float>(r.width));
    ImGui::PushID(control.id);
    ImGui::BeginDisabled(!control.enabled);
    // A negative selection shows an empty preview.
    const std::string preview = control.selection >= 0 ? control.entries[static_cast<std::size_t>(control.selection)] : std::string();
    // The template's height is the dropped list's.
    ImGui::SetNextWindowSizeConstraints(
        ImVec2(0, 0), ImVec2(FLT_MAX, static_cast<float>(r.height) - ImGui::GetFrameHeight() + 2.0f * static_cast<float>(view.units.y)));
    if (ImGui::BeginCombo("##list", preview.c_str())) {
        for (int i = 0; i < static_cast<int>(control.entries.size()); ++i) {
            ImGui::PushID(i);
            const std::string& entry = control.entries[static_cast<std::size_t>(i)];
            // An empty entry is labelled with a single space.
            if (ImGui::Selectable(entry.empty() ? " " : entry.c_str(), i == control.selection))
                later(view, [&dialog, id = control.id, i] { chooseListEntry(dialog, id, i); });
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    ImGui::PopID();
}

void drawGroupBox(DialogView& view, Control& control, const PixelRect& r)
{
    const StaticColours colours = staticColours(*view.dialog, control);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float half = ImGui::GetFontSize() * 0.5f;
    // The frame starts half a font height down, so the caption sits across its top edge.
    const ImVec2 a(static_cast<float>(r.x), static_cast<float>(r.y) + half);
    const ImVec2 b(static_cast<float>(r.x + r.width), static_cast<float>(r.y + r.height));
    draw->AddRect(a, b, kFrame);
    const float width = ImGui::CalcTextSize(control.text.c_str()).x;
    const ImVec2 textAt(static_cast<float>(r.x) + 6.0f, static_cast<float>(r.y));
    // A patch 2 pixels wider than the caption on each side hides the frame line behind the text.
    // It uses the handler's background, or the dialog face when none is filled.
    draw->AddRectFilled(ImVec2(textAt.x - 2.0f, textAt.y), ImVec2(textAt.x + width + 2.0f, textAt.y + ImGui::GetFontSize()),
        colours.filled ? fromRgb(colours.background) : kDialogFace);
    draw->AddText(textAt, control.enabled ? fromRgb(colours.text) : kGreyText, control.text.c_str());
}

void drawFocus(const Dialog& dialog, const Control& control, const PixelRect& r)
{
    // Only the focused control gets the rectangle, and edits and combo lists never get one.
    if (control.id != dialog.focus() || control.kind == ControlKind::Edit || control.kind == ControlKind::ComboList)
        return;
    ImGui::GetWindowDrawList()->AddRect(ImVec2(static_cast<float>(r.x) + 2.0f, static_cast<float>(r.y) + 1.0f),
        ImVec2(static_cast<float>(r.x + r.width) - 2.0f, static_cast<float>(r.y + r.height) - 1.0f), IM_COL32(0, 0, 0, 140));
}

void drawControls(DialogView& view)
{
    Dialog& dialog = *view.dialog;
    for (auto& item : dialog.controls()) {
        Control& control = *item;
        // Rectangles are worked out each frame from the dialog font's units, which were measured
        // when the view opened.
        const PixelRect r = dialogUnitsToPixels(control.x, control.y, control.width, control.height, view.units);
        switch (control.kind) {
        case ControlKind::Static:
            drawStatic(view, control, r);
            break;
        case ControlKind::Button:
            drawButton(view, control, r);
            break;
        case ControlKind::CheckBox:
            drawCheckBox(view, control, r);
            break;
        case ControlKind::Edit:
            drawEdit(view, control, r);
            break;
        case ControlKind::ComboList:
            drawComboList(view, control, r);
            break;
        case ControlKind::GroupBox:
            drawGroupBox(view, control, r);
            break;
        case ControlKind::Bitmap:
            if (control.bitmap && !control.bitmap->rgba.empty()) {
                ImGui::SetCursorPos(topLeft(r));
                // The GL texture name is passed as the ImTextureID that the OpenGL2 backend binds.
                ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(bitmapTexture(view, control.bitmap))), size(r));
            }
            break;
        }
        drawFocus(dialog, control, r);
    }
}

void drawOneFrame(DialogView& view)
{
    // When the context cannot be made current, drawnChanges stays as it was, so the change is
    // still treated as undrawn.
    if (!view.gl->makeCurrent())
        return;
    ImGui::SetCurrentContext(view.imgui);
    ImGuiIO& io = ImGui::GetIO();
    int width = 0, height = 0;
    getClientSize(view.window, width, height);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    const Uint64 now = SDL_GetPerformanceCounter();
    io.DeltaTime
        = view.lastFrame ? static_cast<float>(now - view.lastFrame) / static_cast<float>(SDL_GetPerformanceFrequency()) : 1.0f / 60.0f;
    // ImGui needs a positive delta, so two frames within one counter tick still get 1 ms.
    if (io.DeltaTime <= 0.0f)
        io.DeltaTime = 1.0f / 1000.0f;
    view.lastFrame = now;

    // The comparison is between contents, through std::string's operator==, so the title is set
    // only when the caption has changed.
    if (SDL_GetWindowTitle(view.window->sdl) != view.dialog->caption())
        SDL_SetWindowTitle(view.window->sdl, view.dialog->caption().c_str());

    ImGui_ImplOpenGL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    // A single undecorated ImGui window covers the whole client area, and controls are placed
    // inside it by absolute cursor positions.
    ImGui::Begin("##dialog", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus
            | ImGuiWindowFlags_NoScrollWithMouse);
    const bool enabled = isWindowEnabled(view.window);
    // A disabled window, such as one under a modal dialog, disables every control at once.
    ImGui::BeginDisabled(!enabled);
    drawControls(view);
    ImGui::EndDisabled();
    ImGui::End();
    ImGui::Render();
    glViewport(0, 0, width, height);
    glClearColor(240 / 255.0f, 240 / 255.0f, 240 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    view.gl->swapBuffers();
    // The change count is taken after drawing, so changes made by later actions trigger new
    // frames.
    view.drawnChanges = view.dialog->changeCount();
}

// One frame, then what the user did in it. The view may be gone afterwards.
void drawFrame(DialogView& view)
{
    drawOneFrame(view);
    std::vector<std::function<void()>> actions;
    // The queue is swapped out before any action runs, so anything queued meanwhile, for example
    // by a modal loop drawing this view, waits for the next frame.
    actions.swap(view.actions);
    for (auto& action : actions) {
        // An action may have destroyed this view or ended its dialog; the remaining actions are
        // dropped.
        if (!isLiveView(&view) || view.dialog->ended())
            break;
        action();
    }
}

void drawIfNeeded(DialogView& view)
{
    // Any model change restarts the countdown, even in the middle of one.
    if (view.dialog->changeCount() != view.drawnChanges)
        view.framesToDraw = kFramesAfterChange;
    if (view.framesToDraw > 0) {
        --view.framesToDraw;
        drawFrame(view);
    }
}

// Draws the views that have something new to show; true while any has more.
bool drawViews()
{
    bool pending = false;
    // A frame may run a command that opens or closes dialogs: walk a copy.
    std::vector<DialogView*> views;
    for (auto& [dialog, view] : gViews)
        views.push_back(view.get());
    for (DialogView* view : views) {
        if (!isLiveView(view))
            continue;
        drawIfNeeded(*view);
        // isLiveView is checked again because drawing may have closed this view.
        pending = pending || (isLiveView(view) && view->framesToDraw > 0);
    }
    return pending;
}

// The scancode itself is the key index; onEvent bounds it against KeysDown.
int imguiKey(SDL_Scancode code) { return static_cast<int>(code); }

void setKeyMap(ImGuiIO& io)
{
    io.KeyMap[ImGuiKey_Tab] = imguiKey(SDL_SCANCODE_TAB);
    io.KeyMap[ImGuiKey_LeftArrow] = imguiKey(SDL_SCANCODE_LEFT);
    io.KeyMap[ImGuiKey_RightArrow] = imguiKey(SDL_SCANCODE_RIGHT);
    io.KeyMap[ImGuiKey_UpArrow] = imguiKey(SDL_SCANCODE_UP);
    io.KeyMap[ImGuiKey_DownArrow] = imguiKey(SDL_SCANCODE_DOWN);
    io.KeyMap[ImGuiKey_PageUp] = imguiKey(SDL_SCANCODE_PAGEUP);
    io.KeyMap[ImGuiKey_PageDown] = imguiKey(SDL_SCANCODE_PAGEDOWN);
    io.KeyMap[ImGuiKey_Home] = imguiKey(SDL_SCANCODE_HOME);
    io.KeyMap[ImGuiKey_End] = imguiKey(SDL_SCANCODE_END);
    io.KeyMap[ImGuiKey_Insert] = imguiKey(SDL_SCANCODE_INSERT);
    io.KeyMap[ImGuiKey_Delete] = imguiKey(SDL_SCANCODE_DELETE);
    io.KeyMap[ImGuiKey_Backspace] = imguiKey(SDL_SCANCODE_BACKSPACE);
    io.KeyMap[ImGuiKey_Space] = imguiKey(SDL_SCANCODE_SPACE);
    io.KeyMap[ImGuiKey_Enter] = imguiKey(SDL_SCANCODE_RETURN);
    io.KeyMap[ImGuiKey_Escape] = imguiKey(SDL_SCANCODE_ESCAPE);
    io.KeyMap[ImGuiKey_A] = imguiKey(SDL_SCANCODE_A);
    io.KeyMap[ImGuiKey_C] = imguiKey(SDL_SCANCODE_C);
    io.KeyMap[ImGuiKey_V] = imguiKey(SDL_SCANCODE_V);
    io.KeyMap[ImGuiKey_X] = imguiKey(SDL_SCANCODE_X);
    io.KeyMap[ImGuiKey_Z] = imguiKey(SDL_SCANCODE_Z);
}

// Enter, Escape, Tab and Space belong to the dialog unless a list is open.
bool dialogKey(DialogView& view, const SDL_KeyboardEvent& key)
{
    // While a combo list is open, every key goes to ImGui.
    if (ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId))
        return false;
    const int virtualKey = virtualKeyFromSdl(key.keysym.sym);
    if (virtualKey != kKeyReturn && virtualKey != kKeyEscape && virtualKey != kKeyTab && virtualKey != kKeySpace)
        return false;
    const Control* focused = view.dialog->control(view.dialog->focus());
    const bool takesSpace = focused && (focused->kind == ControlKind::CheckBox || focused->kind == ControlKind::Button);
    // Space presses only a focused checkbox or button; otherwise it is typed into the focused
    // edit.
    if (virtualKey == kKeySpace && !takesSpace)
        return false;
    // The edit being typed in lets go: the dialog's focus decides which
    // edit ImGui focuses next. The key may close the dialog and its view.
    ImGui::ClearActiveID();
    view.imguiFocus = kNoControlId;
    // This may close the dialog and destroy the view. onEvent returns at once when this function
    // returns true.
    pressDialogKey(*view.dialog, virtualKey, (key.keysym.mod & KMOD_SHIFT) != 0);
    return true;
}

void onEvent(DialogView& view, const SDL_Event& event)
{
    ImGui::SetCurrentContext(view.imgui);
    ImGuiIO& io = ImGui::GetIO();
    // Every event restarts the countdown, so the view redraws for a few frames afterwards.
    view.framesToDraw = kFramesAfterChange;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        // The close box only sends Close, and the dialog decides whether to end.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            view.dialog->send(DialogMessage::Close);
        else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
            // -FLT_MAX is ImGui's position for no mouse, and (-1, -1) tells the model the same
            // thing.
            io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            moveMouse(*view.dialog, -1, -1);
            applyCursor(view);
        }
        return;
    case SDL_MOUSEMOTION:
        io.MousePos = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        moveMouse(*view.dialog, event.motion.x, event.motion.y);
        applyCursor(view);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button >= 1 && event.button.button <= 3) {
            io.MousePos = ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            // SDL numbers the buttons 1 for left, 2 for middle and 3 for right, while ImGui uses 0
            // for left, 1 for right and 2 for middle. Entry 0 is never used.
            const int index[] = {0, 0, 2, 1};
            io.MouseDown[index[event.button.button]] = event.type == SDL_MOUSEBUTTONDOWN;
            // Each press and release gets a frame of its own, so a quick
            // click is still seen as one.
            drawFrame(view);
        }
        return;
    case SDL_MOUSEWHEEL:
        // Wheel steps build up until the next frame takes them.
        io.MouseWheel += static_cast<float>(event.wheel.y);
        return;
    case SDL_TEXTINPUT:
        io.AddInputCharactersUTF8(event.text.text);
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        // A dialog key is not passed to ImGui when pressed. Its release still is.
        if (down && dialogKey(view, event.key))
            return;
        const int code = imguiKey(event.key.keysym.scancode);
        if (code >= 0 && code < IM_ARRAYSIZE(io.KeysDown))
            io.KeysDown[code] = down;
        const SDL_Keymod mod = SDL_GetModState();
        io.KeyShift = (mod & KMOD_SHIFT) != 0;
        io.KeyCtrl = (mod & KMOD_CTRL) != 0;
        io.KeyAlt = (mod & KMOD_ALT) != 0;
        drawFrame(view);
        return;
    }
    default:
        return;
    }
}

void installStyle()
{
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.FrameRounding = 0.0f;
    style.WindowPadding = ImVec2(0, 0);
    style.WindowBorderSize = 0.0f;
    style.FramePadding = ImVec2(3, 1);
    style.ItemInnerSpacing = ImVec2(4, 0);
    style.FrameBorderSize = 1.0f;
    style.Colors[ImGuiCol_WindowBg] = ImGui::ColorConvertU32ToFloat4(kDialogFace);
    style.Colors[ImGuiCol_Text] = ImVec4(0, 0, 0, 1);
    style.Colors[ImGuiCol_FrameBg] = ImVec4(1, 1, 1, 1);
    style.Colors[ImGuiCol_Button] = ImVec4(0.88f, 0.88f, 0.88f, 1);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.90f, 0.94f, 0.99f, 1);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.80f, 0.89f, 0.97f, 1);
    style.Colors[ImGuiCol_Border] = ImGui::ColorConvertU32ToFloat4(kFrame);
}

} // namespace

// The offscreen and dummy drivers run without a display.
bool displayAvailable()
{
    if (!ensureVideo())
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

bool openDialogView(Dialog& dialog)
{
    if (!displayAvailable())
        return false;
    auto view = std::make_unique<DialogView>();
    view->dialog = &dialog;
    view->units = dialogBaseUnits(dialog.font());
    const DialogTemplate& form = dialog.dialogTemplate();
    const PixelRect client = dialogUnitsToPixels(form.x, form.y, form.width, form.height, view->units);

    WindowOptions options;
    options.title = dialog.caption();
    options.width = client.width;
    options.height = client.height;
    // A centred dialog is placed by the window creator; otherwise the template's x and y are used
    // in pixels.
    options.centered = form.centred;
    view->window = createWindow(options);
    if (!view->window)
        return false;
    if (!form.centred)
        SDL_SetWindowPosition(view->window->sdl, client.x, client.y);
    view->gl = GlContext::create(view->window);
    // When GL cannot be set up, the window is destroyed and nothing is registered.
    if (!view->gl) {
        destroyWindow(view->window);
        return false;
    }
    // The caller's ImGui context is saved and put back once this one is set up. If there was none,
    // the new context stays current.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    view->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(view->imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    setKeyMap(io);
    const std::string fontFile = matchDialogFontFile(dialog.font().face);
    if (!fontFile.empty())
        view->font = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), static_cast<float>(view->units.y));
    if (!view->font)
        io.Fonts->AddFontDefault();
    installStyle();
    ImGui_ImplOpenGL2_Init();
    if (previous)
        ImGui::SetCurrentContext(previous);

    DialogView* raw = view.get();
    // The raw pointer stays valid because closeDialogView destroys the window before it erases the
    // view.
    view->window->rawEvents = [raw](Window*, const SDL_Event& event) { onEvent(*raw, event); };
    dialog.setWindow(view->window);
    gViews[&dialog] = std::move(view);
    // The main loop calls drawViews until the last view closes and clears the hook.
    setLoopHook(&gViews, drawViews);
    // Text input is switched on so that typed characters arrive as SDL_TEXTINPUT events.
    SDL_StartTextInput();
    return true;
}

void closeDialogView(Dialog& dialog)
{
    const auto found = gViews.find(&dialog);
    if (found == gViews.end())
        return;
    DialogView& view = *found->second;
    // Textures and the backend are released only when the context can be made current. The ImGui
    // context is destroyed either way.
    if (view.gl->makeCurrent()) {
        ImGui::SetCurrentContext(view.imgui);
        for (const auto& [bitmap, texture] : view.textures)
            glDeleteTextures(1, &texture);
        ImGui_ImplOpenGL2_Shutdown();
    }
    ImGui::DestroyContext(view.imgui);
    view.gl.reset();
    destroyWindow(view.window);
    dialog.setWindow(nullptr);
    // Erasing the entry frees the view last, after its window and contexts are gone.
    gViews.erase(found);
    if (gViews.empty())
        setLoopHook(&gViews, nullptr);
}

} // namespace platform::detail
