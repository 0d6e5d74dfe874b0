// Dialog templates as data (positions and sizes in dialog units).
#include "dialogs/dialog_resources.h"

#include "dialogs/dialog_pictures.h"
#include "engine/jpeg_codec.h"

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::kNoControlId;

namespace {

constexpr unsigned kDefault = platform::kStyleDefaultButton;
constexpr unsigned kTwoLines = platform::kStyleMultiline;
constexpr unsigned kNumbers = platform::kStyleNumbersOnly;
constexpr unsigned kRight = platform::kStyleRight;
constexpr unsigned kCentre = platform::kStyleCentre;

ControlTemplate item(int id, ControlKind kind, const char* text, int x, int y, int width, int height, unsigned style = 0)
{
    ControlTemplate control;
    control.id = id;
    control.kind = kind;
    control.text = text;
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    control.style = style;
    return control;
}

ControlTemplate banner(int x, int y)
{
    ControlTemplate control = item(kNoControlId, ControlKind::Bitmap, "", x, y, 240, 83);
    control.bitmap = &bannerBitmap();
    return control;
}

platform::Bitmap decode(const unsigned char* jpeg, unsigned size)
{
    platform::Bitmap bitmap;
    Murvane_nsp::mvImage image;
    std::string error;
    if (!Murvane_nsp::decodeJpeg(jpeg, size, image, error))
        return bitmap;
    bitmap.width = image.width;
    bitmap.height = image.height;
    bitmap.rgba = std::move(image.rgba);
    return bitmap;
}

} // namespace

const DialogTemplate& startupDialogTemplate()
{
    using namespace startup_ids;
    static const DialogTemplate form = [] {
        DialogTemplate t;
        t.caption = "PhysX Cascadium Startup";
        t.width = 255;
        t.height = 313;
        t.centred = true;
        t.fontFace = "MS Shell Dlg";
        t.fontPoints = 8;
        t.controls = {
            banner(7, 7),
            item(kPrimaryRenderer, ControlKind::Static, "Primary renderer", 7, 94, 241, 8),
            item(kPhysXLine, ControlKind::Static, "PhysX:", 7, 106, 241, 8),
            item(kFullscreen, ControlKind::CheckBox, "Fullscreen ", 7, 118, 56, 10),
            item(kPhysXGpu, ControlKind::CheckBox, "PhysX GPU", 144, 118, 50, 10),
            item(kN2O, ControlKind::CheckBox, "N2O", 220, 118, 28, 10),
            item(kResolutionLabel, ControlKind::Static, "Resolution", 7, 129, 34, 8),
            item(kResolution, ControlKind::ComboList, "", 54, 128, 75, 81),
            item(kStartTest, ControlKind::Button, "Start PhysX test", 143, 131, 105, 24, kDefault),
            item(kCustomWidth, ControlKind::Edit, "", 54, 142, 30, 12, kNumbers),
            item(kCustomX, ControlKind::Static, "x", 87, 144, 8, 8, kCentre),
            item(kCustomHeight, ControlKind::Edit, "", 99, 142, 30, 12, kNumbers),
            item(kNoControlId, ControlKind::Static, "Anti-aliasing", 7, 158, 40, 8),
            item(kMsaa, ControlKind::ComboList, "", 54, 156, 75, 65),
            item(kStartUserSettings, ControlKind::Button, "Start PhysX benchmark\r\nUser's settings", 143, 158, 105, 24, kTwoLines),
            item(kOptionsGroup, ControlKind::GroupBox, "Options", 7, 173, 122, 120),
            item(kMoreGraphicsLoad, ControlKind::CheckBox, "More graphics load", 12, 183, 84, 10),
            item(kOnlineScores, ControlKind::Static, "[ Online scores ]", 192, 190, 56, 8, kRight),
            item(kPostFx, ControlKind::CheckBox, "Post-FX", 12, 194, 54, 10),
            item(kPreset1080, ControlKind::Button, "Start PhysX benchmark\r\nPreset:1080", 143, 204, 105, 30, kTwoLines),
            item(kLogTemperature, ControlKind::CheckBox, "Log GPU temperature", 12, 205, 84, 10),
            item(kBuiltInMulticore, ControlKind::CheckBox, "PhysX built-in CPU multicore", 12, 216, 103, 10),
            item(kMultithread, ControlKind::CheckBox, "Multithread PhysX", 12, 227, 87, 10),
            item(kAsyncMode, ControlKind::CheckBox, "Async mode", 22, 238, 56, 10),
            item(kPreset720, ControlKind::Button, "Start PhysX benchmark\r\nPreset:720", 143, 238, 105, 30, kTwoLines),
            item(kEmittersLabel, ControlKind::Static, "# of emitters", 13, 250, 66, 8),
            item(kEmitters, ControlKind::ComboList, "", 13, 258, 60, 104),
            item(kUnlock, ControlKind::CheckBox, "Unlock", 79, 261, 37, 8),
            item(kParticleCount, ControlKind::Button, "Set particle count", 13, 274, 110, 14),
            item(kLatestVersion, ControlKind::Static, "[ Latest Cascadium ]", 186, 277, 62, 8, kRight),
            item(kAbout, ControlKind::Button, "About...", 161, 294, 40, 12),
            item(kQuit, ControlKind::Button, "Quit", 208, 294, 40, 12),
            item(kBuildLine, ControlKind::Static, "Build version", 7, 298, 147, 8),
        };
        return t;
    }();
    return form;
}

const DialogTemplate& aboutDialogTemplate()
{
    using namespace about_ids;
    static const DialogTemplate form = [] {
        DialogTemplate t;
        t.caption = "About";
        t.x = 22;
        t.y = 17;
        t.width = 242;
        t.height = 218;
        t.centred = false;
        t.fontFace = "MS Sans Serif";
        t.fontPoints = 8;
        t.controls = {
            banner(0, 0),
            item(kTitle, ControlKind::Static, "", 8, 90, 232, 8),
            item(kAuthorLabel, ControlKind::Static, "Author:", 8, 104, 25, 8),
            item(kAuthor, ControlKind::Static, "The Cascadium team", 37, 104, 92, 8),
            item(kHomepage, ControlKind::Static, "[ Cascadium homepage ]", 30, 117, 75, 8, kRight),
            item(kTwitter, ControlKind::Static, "[ Twitter @Pelkora ]", 127, 117, 70, 8, kRight),
            item(kNoControlId, ControlKind::GroupBox, "Other tools from the same author", 7, 133, 226, 45),
            item(kToolTwo, ControlKind::Button, "Shader Lab", 12, 145, 70, 12),
            item(kToolThree, ControlKind::Button, "Sensor Log", 86, 145, 70, 12),
            item(kToolFive, ControlKind::Button, "Heat Probe", 159, 145, 70, 12),
            item(kToolOne, ControlKind::Button, "Mesh Viewer", 11, 159, 70, 12),
            item(kToolFour, ControlKind::Button, "Clock Watch", 85, 159, 70, 12),
            item(kAddresses, ControlKind::Static, "", 8, 185, 178, 8),
            item(kDonate, ControlKind::Button, "Donate", 194, 183, 40, 12),
            item(kBuildLine, ControlKind::Static, "", 8, 203, 174, 8),
            item(platform::kIdOk, ControlKind::Button, "OK", 194, 199, 40, 12, kDefault),
        };
        return t;
    }();
    return form;
}

const DialogTemplate& particleCountDialogTemplate()
{
    static const DialogTemplate form = [] {
        DialogTemplate t;
        t.caption = "Cascadium - Particle count";
        t.width = 149;
        t.height = 45;
        t.centred = true;
        t.fontFace = "MS Shell Dlg";
        t.fontPoints = 8;
        ControlTemplate edit = item(kParticleCountEdit, ControlKind::Edit, "", 60, 7, 82, 12, kNumbers | kRight);
        edit.textLimit = 127;
        t.controls = {
            item(kNoControlId, ControlKind::Static, "Particle count:", 7, 7, 47, 8),
            edit,
            item(platform::kIdOk, ControlKind::Button, "OK", 92, 26, 50, 12, kDefault),
        };
        return t;
    }();
    return form;
}

const platform::Bitmap& bannerBitmap()
{
    static const platform::Bitmap bitmap = decode(kBannerJpeg, kBannerJpegSize);
    return bitmap;
}

const platform::Bitmap& largeIconBitmap()
{
    static const platform::Bitmap bitmap = decode(kLargeIconJpeg, kLargeIconJpegSize);
    return bitmap;
}
