// The results dialog's template as data (positions and sizes in dialog units).
#include "results/results_resources.h"

#include "dialogs/dialog_resources.h"

#include <string>

namespace results {

using platform::controlItem;
using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::kNoControlId;

namespace {

// The style for every result line: a read-only edit with its text centred.
constexpr unsigned kReadOnly = platform::kStyleReadOnly | platform::kStyleCentre;

// An empty, read-only, 12-unit-high edit; its text is filled in by the dialog code after creation.
ControlTemplate box(int id, int x, int y, int width) { return controlItem(id, ControlKind::Edit, "", x, y, width, 12, kReadOnly); }

// A 70-unit-wide input edit. The nickname passes a limit of 127, the same cap filterSubmissionText
// applies before a record is built.
ControlTemplate edit(int id, int x, int y, unsigned style = 0, int textLimit = 0)
{
    ControlTemplate control = controlItem(id, ControlKind::Edit, "", x, y, 70, 12, style);
    control.textLimit = textLimit;
    return control;
}

// An 8-unit-high static text. Only labels given an id can later be addressed by the dialog code;
// the rest use kNoControlId.
ControlTemplate label(const char* text, int x, int y, int width, int id = kNoControlId)
{
    return controlItem(id, ControlKind::Static, text, x, y, width, 8);
}

} // namespace

// The lambda runs once, on the first call, to initialise the function-local static (C++ makes that
// initialisation thread-safe). Every call then returns the same object.
const DialogTemplate& resultsDialogTemplate()
{
    using namespace results_ids;
    static const DialogTemplate form = [] {
        // A std::string copy lets the group captions and the link text be joined with "+".
        const std::string site = kScoreSiteName;
        DialogTemplate t;
        t.caption = "Results";
        t.width = 257;
        t.height = 306;
        t.centred = true;
        t.fontFace = "MS Shell Dlg";
        t.fontPoints = 8;
        // The bitmap field stores the address of the shared large icon, so that bitmap must live
        // as long as the template does.
        ControlTemplate picture = controlItem(kNoControlId, ControlKind::Bitmap, "", 184, 7, 65, 60);
        picture.bitmap = &dialogs::largeIconBitmap();
        // All positions and sizes are dialog units inside the 257 by 306 form; Close at y 287 and
        // height 12 ends at 299, inside the form's height.
        t.controls = {
            controlItem(kClose, ControlKind::Button, "Close", 198, 287, 50, 12, platform::kStyleDefaultButton),
            box(kScoreLine, 7, 7, 175),
            box(kRatesLine, 7, 21, 175),
            controlItem(kCompareScores, ControlKind::Static, "[ Compare your score ]", 13, 39, 163, 8, platform::kStyleCentre),
            box(kEmittersLine, 7, 54, 175),
            box(kThreadingLine, 7, 70, 241),
            box(kDisplayLine, 7, 85, 241),
            controlItem(kSystemInfoGroup, ControlKind::GroupBox, "System Info", 7, 100, 241, 111),
            label("Main Renderer", 12, 110, 56),
            box(kRenderer, 62, 109, 178),
            label("Drivers", 12, 126, 24),
            box(kDrivers, 62, 123, 178),
            label("Clocks", 12, 140, 21),
            box(kClocks, 62, 137, 178),
            label("CPU", 12, 153, 14),
            box(kCpu, 62, 151, 178),
            label("CPU Speed", 12, 167, 36),
            box(kCpuSpeed, 62, 165, 62),
            label("System Memory", 131, 166, 52),
            box(kMemory, 186, 165, 54),
            label("OS", 11, 182, 10),
            box(kOs, 62, 180, 178),
            label("PhysX Version", 12, 195, 46, kPhysXVersionLabel),
            box(kPhysXVersion, 62, 194, 50),
            label("Multi-GPUs", 120, 195, 35, kMultiGpuLabel),
            box(kGpuCount, 155, 194, 85),
            controlItem(kSubmitGroup, ControlKind::GroupBox, "Submit Score @ " + site, 7, 213, 241, 70),
            controlItem(kLoginGroup, ControlKind::GroupBox, site + " login (optional)", 14, 224, 115, 52),
            label("Email", 20, 237, 17, kEmailLabel),
            edit(kEmail, 54, 234),
            label("Password", 20, 249, 32, kPasswordLabel),
            edit(kPassword, 54, 247, platform::kStylePassword),
            label("[ Create an account ]", 54, 262, 70, kCreateAccount),
            controlItem(kNoControlId, ControlKind::Static, "OR", 138, 224, 11, 8, platform::kStyleCentre),
            label("Nickname (optional)", 164, 224, 64),
            edit(kNickname, 162, 234, 0, 127),
            controlItem(kSubmit, ControlKind::Button, "Submit", 150, 250, 93, 20),
            controlItem(kOnlineScores, ControlKind::Static, "[ Online scores ]", 169, 272, 53, 8, platform::kStyleCentre),
            label("Build version", 7, 291, 109, kBuildLine),
            controlItem(kSiteLink, ControlKind::Static, "[" + site + "]", 133, 291, 60, 8, platform::kStyleCentre),
            picture,
        };
        return t;
    }();
    // Callers get a reference to the static, valid for the rest of the program.
    return form;
}

} // namespace results
