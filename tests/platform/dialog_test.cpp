// The dialog model without a display: templates become controls, user
// actions reach the dialog procedure as commands, the keyboard rules, the
// filtering of typed text, and dialog units in pixels.
#include "platform/dialog.h"
#include "platform/dialog_units.h"
#include "platform/keys.h"
#include "platform/messages.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

// One message the dialog procedure received, with the command's control id and notification taken
// from the low and high words of wParam.
struct Received {
    DialogMessage message;
    int id;
    int notification;
};

// Shared by every test. DialogModel's SetUp clears it, so commandSeen only finds the current
// dialog's messages.
std::vector<Received> gReceived;

// Records every message. A Cancel command ends the dialog with kIdCancel, which is how Escape and
// the close box end it. It returns 1 only for commands, so other messages, Close among them, count
// as not taken by the procedure.
std::intptr_t recordingProc(Dialog& dialog, DialogMessage message, std::uintptr_t wParam, std::intptr_t)
{
    gReceived.push_back({message, lowWord(wParam) & 0xFFFF, highWord(wParam) & 0xFFFF});
    if (message == DialogMessage::Command && (lowWord(wParam) & 0xFFFF) == kIdCancel)
        dialog.end(kIdCancel);
    return message == DialogMessage::Command ? 1 : 0;
}

// Controls are stacked by id, 14 dialog units apart starting from y = 4, each 60 by 12 units.
ControlTemplate item(int id, ControlKind kind, const char* text, unsigned style = 0, int limit = 0)
{
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.x = 4;
    c.y = 4 + 14 * id;
    c.width = 60;
    c.height = 12;
    c.style = style;
    c.textLimit = limit;
    return c;
}

DialogTemplate form()
{
    DialogTemplate t;
    t.caption = "Test";
    t.width = 200;
    t.height = 200;
    t.fontFace = "MS Shell Dlg";
    // The order is the tab order. The static 10 never takes the focus and 11 is the first that
    // does. Edit 12 accepts at most five digits, and the disabled 15 between OK and Cancel is
    // skipped.
    t.controls = {
        item(10, ControlKind::Static, "label"),
        item(11, ControlKind::CheckBox, "check"),
        item(12, ControlKind::Edit, "", kStyleNumbersOnly, 5),
        item(13, ControlKind::Edit, "", kStylePassword),
        item(14, ControlKind::ComboList, ""),
        item(kIdOk, ControlKind::Button, "OK", kStyleDefaultButton),
        item(15, ControlKind::Button, "Off", kStyleDisabled),
        item(kIdCancel, ControlKind::Button, "Cancel"),
    };
    return t;
}

class DialogModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dialogs are shown without a display and no driver acts on them, so the dialog stays open
        // for the test to drive.
        showDialogsHeadless(nullptr);
        gReceived.clear();
        dialog = createDialog(form(), recordingProc, nullptr, 42);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override { destroyDialog(dialog); }
    bool commandSeen(int id, int notification)
    {
        for (const Received& r : gReceived) {
            if (r.message == DialogMessage::Command && r.id == id && r.notification == notification)
                return true;
        }
        return false;
    }
    Dialog* dialog = nullptr;
};

TEST_F(DialogModel, InitialisesFromTheTemplate)
{
    ASSERT_FALSE(gReceived.empty());
    EXPECT_EQ(gReceived.front().message, DialogMessage::InitDialog);
    EXPECT_EQ(dialog->text(10), "label");
    EXPECT_EQ(dialog->caption(), "Test");
    EXPECT_FALSE(dialog->isEnabled(15));
    EXPECT_TRUE(dialog->isEnabled(11));
    EXPECT_EQ(dialog->focus(), 11) << "the first control that takes the focus";
    EXPECT_EQ(dialog->control(kNoControlId), nullptr);
    EXPECT_EQ(dialog->control(999), nullptr);
}

TEST_F(DialogModel, UserActionsBecomeCommands)
{
    pressControl(*dialog, 11);
    EXPECT_TRUE(dialog->isChecked(11));
    EXPECT_TRUE(commandSeen(11, kNotifyClicked));

    dialog->addListEntry(14, "a");
    dialog->addListEntry(14, "b");
    chooseListEntry(*dialog, 14, 1);
    EXPECT_EQ(dialog->listSelection(14), 1);
    EXPECT_TRUE(commandSeen(14, kNotifySelectionChange));

    typeText(*dialog, 13, "secret");
    EXPECT_EQ(dialog->text(13), "secret");
    EXPECT_TRUE(commandSeen(13, kNotifyEditChange));

    pressControl(*dialog, kIdOk);
    EXPECT_TRUE(commandSeen(kIdOk, kNotifyClicked));

    pressControl(*dialog, 10);
    EXPECT_FALSE(commandSeen(10, kNotifyClicked)) << "a static without notify sends nothing";
}

TEST_F(DialogModel, DisabledControlsIgnoreTheUser)
{
    pressControl(*dialog, 15);
    EXPECT_FALSE(commandSeen(15, kNotifyClicked));
    dialog->setEnabled(11, false);
    pressControl(*dialog, 11);
    EXPECT_FALSE(dialog->isChecked(11));
    dialog->setEnabled(12, false);
    typeText(*dialog, 12, "12");
    EXPECT_EQ(dialog->text(12), "");
}

TEST_F(DialogModel, NumbersOnlyEditsTakeDigitsUpToTheirLimit)
{
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"123", "123"}, {"-12", "12"}, {"1a2b3", "123"}, {"1234567", "12345"}, {"abc", ""}, {"", ""}};
    for (const auto& c : cases) {
        typeText(*dialog, 12, c.typed);
        EXPECT_EQ(dialog->text(12), c.kept) << c.typed;
    }
}

// The focus starts on check box 11, not a push button, so Return goes to the default OK button.
TEST_F(DialogModel, Keyboard)
{
    // Enter presses the default button unless a push button has the focus.
    pressDialogKey(*dialog, kKeyReturn);
    EXPECT_TRUE(commandSeen(kIdOk, kNotifyClicked));
    gReceived.clear();

    // Tab skips the disabled button; Shift+Tab goes back.
    dialog->setFocus(kIdOk);
    pressDialogKey(*dialog, kKeyTab);
    EXPECT_EQ(dialog->focus(), kIdCancel);
    pressDialogKey(*dialog, kKeyTab);
    EXPECT_EQ(dialog->focus(), 11) << "wraps round";
    // Passing true as the third argument makes this Shift+Tab, going back from the wrapped 11 to
    // Cancel.
    pressDialogKey(*dialog, kKeyTab, true);
    EXPECT_EQ(dialog->focus(), kIdCancel);

    // Space toggles a focused check box; not an edit.
    dialog->setFocus(11);
    EXPECT_TRUE(pressDialogKey(*dialog, kKeySpace));
    EXPECT_TRUE(dialog->isChecked(11));
    dialog->setFocus(12);
    // False means the key was not handled: Space does nothing in an edit.
    EXPECT_FALSE(pressDialogKey(*dialog, kKeySpace));

    // Escape is the Cancel command.
    pressDialogKey(*dialog, kKeyEscape);
    EXPECT_TRUE(commandSeen(kIdCancel, kNotifyClicked));
    // Escape reaches recordingProc as the Cancel command, which ends the dialog with that id as
    // its result.
    EXPECT_TRUE(dialog->ended());
    EXPECT_EQ(dialog->result(), kIdCancel);
}

TEST_F(DialogModel, EnterWithADisabledDefaultButtonDoesNothing)
{
    dialog->setEnabled(kIdOk, false);
    pressDialogKey(*dialog, kKeyReturn);
    EXPECT_FALSE(commandSeen(kIdOk, kNotifyClicked));
}

TEST_F(DialogModel, CloseBoxIsCancelUnlessTheProcedureTakesIt)
{
    // recordingProc returns 0 for Close, so the dialog model turns it into a Cancel click.
    dialog->send(DialogMessage::Close);
    EXPECT_TRUE(commandSeen(kIdCancel, kNotifyClicked));
}

TEST(DialogModal, HeadlessDriverActsAndTheResultComesBack)
{
    // The driver runs on each modal dialog. runModalDialog returns the value passed to end,
    // whether by the Cancel button or directly.
    showDialogsHeadless([](Dialog& d) { pressControl(d, kIdCancel); });
    EXPECT_EQ(runModalDialog(form(), recordingProc, nullptr), kIdCancel);
    showDialogsHeadless([](Dialog& d) { d.end(7); });
    EXPECT_EQ(runModalDialog(form(), recordingProc, nullptr), 7);
    showDialogsHeadless(nullptr);
    EXPECT_EQ(runModalDialog(form(), recordingProc, nullptr), kIdCancel) << "left open: cancelled";
}

TEST(DialogUnits, MulDivRoundsHalfAwayFromZero)
{
    // 8 × 96 / 72 is 10.67, rounded to 11. Plus and minus 4.5 round away from zero to plus and
    // minus 5, and a zero divisor gives -1.
    EXPECT_EQ(mulDiv(8, 96, 72), 11);
    EXPECT_EQ(mulDiv(3, 6, 4), 5); // 4.5
    EXPECT_EQ(mulDiv(-3, 6, 4), -5);
    EXPECT_EQ(mulDiv(1, 1, 0), -1);
}

TEST(DialogUnits, ScaleWithTheBaseUnits)
{
    // Horizontal values scale by the x base unit over 4 and vertical values by the y base unit
    // over 8. The four results are 7 × 6 / 4, 94 × 13 / 8, 241 × 6 / 4 and 8 × 13 / 8, each
    // rounded half away from zero.
    const PixelRect r = dialogUnitsToPixels(7, 94, 241, 8, DialogBaseUnits {6, 13});
    EXPECT_EQ(r.x, 11); // 10.5
    EXPECT_EQ(r.y, 153); // 152.75
    EXPECT_EQ(r.width, 362); // 361.5
    EXPECT_EQ(r.height, 13);
}

TEST(DialogUnits, MeasuredFromTheDialogFont)
{
    Font font;
    font.face = "MS Shell Dlg";
    font.pixelHeight = fontPixelHeight(8);
    const DialogBaseUnits units = dialogBaseUnits(font);
    // An 11-pixel sans-serif face: a few pixels wide, a little taller than its em.
    EXPECT_GE(units.x, 4);
    EXPECT_LE(units.x, 8);
    EXPECT_GE(units.y, 11);
    EXPECT_LE(units.y, 16);
    // A font file that cannot be read falls back to base units of 6 by 13.
    const DialogBaseUnits missing = measureBaseUnits("/nonexistent.ttf", 11);
    EXPECT_EQ(missing.x, 6);
    EXPECT_EQ(missing.y, 13);
}

} // namespace
