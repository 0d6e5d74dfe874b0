// The hyperlink control: replacement procedures for the link and its dialog.
#include "dialogs/hyperlink.h"

#include "platform/dialog_units.h"
#include "platform/messages.h"

namespace dialogs {

using platform::Control;
using platform::ControlMessage;
using platform::ControlProc;
using platform::Dialog;
using platform::DialogMessage;
using platform::DialogProc;
using platform::Font;

namespace {

// Properties hold integers, so T must be a pointer or integer type; a missing name yields T{}, a
// null pointer for procedures and fonts.
template <typename T> T propertyAs(platform::Properties& properties, const char* name)
{
    const auto found = properties.find(name);
    return found == properties.end() ? T {} : reinterpret_cast<T>(found->second);
}

// Overwrites any earlier value stored under the same name.
template <typename T> void setProperty(platform::Properties& properties, const char* name, T value)
{
    properties[name] = reinterpret_cast<std::intptr_t>(value);
}

// Switches between the original and underlined fonts kept in the properties; neither is freed
// here.
void selectFont(Control& control, const Font* font)
{
    control.font = font;
    control.dialog->noteChange(); // repaint
}

} // namespace

bool makeHyperlink(Control& control)
{
    Dialog& dialog = *control.dialog;
    // The dialog is subclassed only once however many links it holds: saving hyperlinkParentProc
    // as the original would make it forward to itself.
    if (dialog.windowProcedure() != hyperlinkParentProc) {
        setProperty(dialog.properties(), kPropertyOriginalProc, dialog.windowProcedure());
        dialog.setWindowProcedure(hyperlinkParentProc);
    }
    control.style |= platform::kStyleNotify;
    setProperty(control.properties, kPropertyOriginalProc, control.procedure);
    control.procedure = hyperlinkControlProc;

    // The original font is kept to restore on leave and on Destroy; the underlined copy is created
    // here and freed only in the Destroy case.
    setProperty(control.properties, kPropertyOriginalFont, control.font);
    Font underlined = *control.font;
    underlined.underline = true;
    setProperty(control.properties, kPropertyUnderlineFont, platform::createFont(underlined));
    // Marker the parent procedure checks so only link controls get the link colour.
    control.properties[kPropertyFromStatic] = 1;
    return true;
}

bool makeDialogItemHyperlink(Dialog& dialog, int id)
{
    Control* control = dialog.control(id);
    return control && makeHyperlink(*control);
}

std::intptr_t hyperlinkParentProc(Dialog& dialog, DialogMessage message, std::uintptr_t wParam, std::intptr_t lParam)
{
    const auto original = propertyAs<DialogProc>(dialog.properties(), kPropertyOriginalProc);
    // Without a saved original, as after Destroy has run, messages are dropped with 0.
    if (!original)
        return 0;
    switch (message) {
    case DialogMessage::Destroy:
        // Restores the dialog's procedure and erases its property before forwarding, so no link
        // state survives the dialog.
        dialog.setWindowProcedure(original);
        dialog.properties().erase(kPropertyOriginalProc);
        return original(dialog, message, wParam, lParam);
    case DialogMessage::ColorStatic: {
        auto* control = reinterpret_cast<Control*>(lParam);
        if (!control || !control->properties.count(kPropertyFromStatic))
            break;
        // The original answers first and the text colour is overwritten after, so the green
        // survives whatever the original set; lParam is the control, wParam the colour record.
        const std::intptr_t answer = original(dialog, message, wParam, lParam);
        reinterpret_cast<platform::StaticColours*>(wParam)->text = kHyperlinkColour;
        return answer;
    }
    default:
        break;
    }
    return original(dialog, message, wParam, lParam);
}

std::intptr_t hyperlinkControlProc(Control& control, ControlMessage message, std::uintptr_t wParam, std::intptr_t lParam)
{
    const auto original = propertyAs<ControlProc>(control.properties, kPropertyOriginalProc);
    if (!original)
        return 0;
    switch (message) {
    case ControlMessage::SetCursor:
        platform::setDialogCursor(platform::SystemCursor::Hand);
        // Answered here and not forwarded, so the original procedure cannot replace the hand
        // cursor.
        return 1;
    case ControlMessage::MouseMove:
        // The first move underlines the text and captures the mouse, so later moves arrive even
        // outside the control and can end the hover.
        if (platform::captureHolder() != &control) {
            selectFont(control, propertyAs<const Font*>(control.properties, kPropertyUnderlineFont));
            platform::setCapture(&control);
        } else {
            // The two halves read as unsigned: left of or above the control
            // is far outside it.
            const auto x = static_cast<unsigned>(static_cast<std::uint16_t>(platform::lowWord(static_cast<std::uintptr_t>(lParam))));
            const auto y = static_cast<unsigned>(static_cast<std::uint16_t>(platform::highWord(static_cast<std::uintptr_t>(lParam))));
            const platform::PixelRect rect = platform::controlRect(control);
            // E.g. with an 80-pixel-wide control, a pointer 3 pixels to the left gives x = 65533,
            // which fails x < 80, so the font is restored and capture released.
            if (x >= static_cast<unsigned>(rect.width) || y >= static_cast<unsigned>(rect.height)) {
                selectFont(control, propertyAs<const Font*>(control.properties, kPropertyOriginalFont));
                platform::releaseCapture();
            }
        }
        return original(control, message, wParam, lParam);
    case ControlMessage::Destroy: {
        control.procedure = original;
        control.properties.erase(kPropertyOriginalProc);
        // The original font is put back before the underlined one is deleted, so the control never
        // points at a freed font.
        control.font = propertyAs<const Font*>(control.properties, kPropertyOriginalFont);
        control.properties.erase(kPropertyOriginalFont);
        platform::deleteFont(propertyAs<Font*>(control.properties, kPropertyUnderlineFont));
        control.properties.erase(kPropertyUnderlineFont);
        control.properties.erase(kPropertyFromStatic);
        return original(control, message, wParam, lParam);
    }
    default:
        return original(control, message, wParam, lParam);
    }
}

} // namespace dialogs
