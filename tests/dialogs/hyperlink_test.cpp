// The hyperlink control's state machine: subclassing once per dialog, the
// link colour, underline and capture while hovered, the hand cursor, clicks
// as commands, and everything restored and freed when the dialog closes.
#include "dialogs/hyperlink.h"
#include "platform/dialog_units.h"
#include "platform/messages.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Written only by linkDialogProc; SetUp zeroes gClicks after the dialog exists, while gLastCommand
// is only ever overwritten, so check it only after a click has been counted.
int gClicks = 0;
int gLastCommand = 0;

// Stands in for the application's dialog procedure: it counts every Command message, keeps the
// control id from the low word of wParam, and returns 0 for every message.
std::intptr_t linkDialogProc(Dialog&, DialogMessage message, std::uintptr_t wParam, std::intptr_t)
{
    if (message == DialogMessage::Command) {
        ++gClicks;
        gLastCommand = lowWord(wParam) & 0xFFFF;
    }
    return 0;
}

// Two link candidates, 1090 and 1093, share one row, with a plain static 1000 below them, all 60
// by 8 dialog units. SetUp turns only the first two into links, so 1000 serves as the control
// case.
DialogTemplate twoLinks()
{
    DialogTemplate t;
    t.width = 200;
    t.height = 100;
    t.fontFace = "MS Shell Dlg";
    ControlTemplate a;
    a.id = 1090;
    a.text = "[ Latest ]";
    a.x = 10;
    a.y = 10;
    a.width = 60;
    a.height = 8;
    ControlTemplate b = a;
    b.id = 1093;
    b.text = "[ Scores ]";
    b.x = 80;
    ControlTemplate plain = a;
    plain.id = 1000;
    plain.text = "plain";
    plain.y = 40;
    t.controls = {a, b, plain};
    return t;
}

class Hyperlink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Headless mode with no callback installed, so creating the dialog runs no scripted input.
        showDialogsHeadless(nullptr);
        // The count is taken before any link exists, so later checks can see exactly the links'
        // own fonts appear and disappear.
        fontsBefore = liveFontCount();
        dialog = createDialog(twoLinks(), linkDialogProc, nullptr);
        gClicks = 0;
        // The second call finds the dialog already subclassed; the first check below shows it does
        // not wrap it a second time.
        EXPECT_TRUE(dialogs::makeDialogItemHyperlink(*dialog, 1090));
        EXPECT_TRUE(dialogs::makeDialogItemHyperlink(*dialog, 1093));
        a = dialog->control(1090);
        b = dialog->control(1093);
    }
    void TearDown() override
    {
        if (dialog)
            destroyDialog(dialog);
    }
    // A point inside the control, in dialog client pixels.
    void hover(const Control& control)
    {
        const PixelRect r = controlRect(control);
        // A 2-pixel offset from the top-left corner keeps the point inside even the 8-unit-high
        // control.
        moveMouse(*dialog, r.x + 2, r.y + 2);
    }
    std::uint32_t colourOf(Control& control)
    {
        StaticColours colours;
        // This asks the dialog's current procedure, hyperlinkParentProc once subclassed, for the
        // static's colours, passing the colour struct as wParam and the control as lParam, as a
        // paint would.
        dialog->send(DialogMessage::ColorStatic, reinterpret_cast<std::uintptr_t>(&colours), reinterpret_cast<std::intptr_t>(&control));
        return colours.text;
    }
    int fontsBefore = 0;
    Dialog* dialog = nullptr;
    Control* a = nullptr;
    Control* b = nullptr;
};

TEST_F(Hyperlink, DialogSubclassedOnceBothLinksGreen)
{
    EXPECT_EQ(dialog->windowProcedure(), dialogs::hyperlinkParentProc);
    EXPECT_EQ(dialog->properties().at(dialogs::kPropertyOriginalProc), reinterpret_cast<std::intptr_t>(&defaultDialogWindowProc))
        << "the second link did not subclass the dialog again";
    EXPECT_EQ(colourOf(*a), dialogs::kHyperlinkColour);
    EXPECT_EQ(colourOf(*b), dialogs::kHyperlinkColour);
    // The static that was never made a link keeps black text, so the parent procedure colours only
    // registered links.
    EXPECT_EQ(colourOf(*dialog->control(1000)), 0x000000u);
    EXPECT_TRUE(a->style & kStyleNotify);
    // One font is created per link, so two links add exactly two live fonts.
    EXPECT_EQ(liveFontCount(), fontsBefore + 2);
}

TEST_F(Hyperlink, HoverUnderlinesCapturesAndShowsTheHand)
{
    // Each link starts with a plain font; only hovering swaps in the underlined one.
    EXPECT_FALSE(a->font->underline);
    hover(*a);
    EXPECT_TRUE(a->font->underline);
    EXPECT_EQ(captureHolder(), a);
    EXPECT_EQ(dialogCursor(), SystemCursor::Hand);
    // Still inside: stays.
    hover(*a);
    EXPECT_TRUE(a->font->underline);
    // Far away, and left of the control (negative halves read as unsigned).
    moveMouse(*dialog, 0, 0);
    EXPECT_FALSE(a->font->underline);
    EXPECT_EQ(captureHolder(), nullptr);
}

TEST_F(Hyperlink, MovingQuicklyFromOneLinkToTheNext)
{
    hover(*a);
    ASSERT_EQ(captureHolder(), a);
    // When the pointer jumps straight to another link, the captured first link sees a move outside
    // itself, lets go and underlines nothing. Only the next move reaches the second link.
    hover(*b); // the first still holds the capture and lets go
    EXPECT_FALSE(a->font->underline);
    EXPECT_FALSE(b->font->underline);
    EXPECT_EQ(captureHolder(), nullptr);
    hover(*b); // the next move reaches the second
    EXPECT_TRUE(b->font->underline);
    EXPECT_EQ(captureHolder(), b);
}

TEST_F(Hyperlink, ClickReachesTheDialogProcedure)
{
    // Pressing a link delivers a Command carrying its own id to linkDialogProc.
    pressControl(*dialog, 1093);
    EXPECT_EQ(gClicks, 1);
    EXPECT_EQ(gLastCommand, 1093);
    pressControl(*dialog, 1000);
    EXPECT_EQ(gClicks, 1) << "a plain static is no link";
}

TEST_F(Hyperlink, ClosingWhileHoveredRestoresAndFreesEverything)
{
    // The pre-hover font is kept so the test can confirm that destruction puts back the original
    // font, not the underlined one.
    const Font* plainFont = a->font;
    hover(*a);
    ASSERT_TRUE(a->font->underline);
    // Destroy sends Destroy to the controls first; check what they were left with.
    for (auto& control : dialog->controls())
        sendControlMessage(*control, ControlMessage::Destroy);
    EXPECT_EQ(a->font, plainFont);
    EXPECT_EQ(a->procedure, defaultControlProc);
    EXPECT_TRUE(a->properties.empty());
    EXPECT_TRUE(b->properties.empty());
    EXPECT_EQ(liveFontCount(), fontsBefore);
    // Only after the controls are torn down does the dialog's own Destroy unhook
    // hyperlinkParentProc and empty its properties.
    dialog->send(DialogMessage::Destroy);
    EXPECT_EQ(dialog->windowProcedure(), defaultDialogWindowProc);
    EXPECT_TRUE(dialog->properties().empty());
    // The dialog was torn down by messages rather than destroyDialog, so it is deleted here and
    // nulled to keep TearDown from destroying it again. Capture is released in case it still names
    // the deleted control.
    delete dialog;
    dialog = nullptr;
    releaseCapture();
}

TEST_F(Hyperlink, DestroyDialogWhileHoveredLeavesNoFont)
{
    hover(*b);
    // destroyDialog on a hovered link must itself free the underlined font and drop the capture.
    destroyDialog(dialog);
    dialog = nullptr;
    EXPECT_EQ(liveFontCount(), fontsBefore);
    EXPECT_EQ(captureHolder(), nullptr);
}

} // namespace
