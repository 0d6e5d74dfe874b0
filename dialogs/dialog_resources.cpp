// Dialog templates as data (positions and sizes in dialog units).
#include "dialogs/dialog_resources.h"

#include "dialogs/dialog_pictures.h"
#include "engine/jpeg_codec.h"

namespace dialogs {

using platform::controlItem;
using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::kNoControlId;

namespace {

// Builds three dialog layouts, and two pictures decoded from embedded JPEG data, each once on
// first request. Each template function fills a DialogTemplate inside an immediately invoked
// lambda held in a function-local static, so later calls return the same object. Controls come
// from controlItem, which takes an id, kind, text, position and size in dialog units, plus
// optional style bits; the short aliases here name those bits. The start-up and About dialogs
// share the one decoded banner bitmap through bannerBitmap.
constexpr unsigned kDefault = platform::kStyleDefaultButton;
constexpr unsigned kTwoLines = platform::kStyleMultiline;
constexpr unsigned kNumbers = platform::kStyleNumbersOnly;
constexpr unsigned kRight = platform::kStyleRight;
constexpr unsigned kCentre = platform::kStyleCentre;

// Makes a 240 by 83 unit picture control with no id, pointing at the shared banner. The pointer
// stays valid because bannerBitmap's static lives until the process exits.
ControlTemplate banner(int x, int y)
{
    ControlTemplate control = controlItem(kNoControlId, ControlKind::Bitmap, "", x, y, 240, 83);
    control.bitmap = &bannerBitmap();
    return control;
}

// Decodes a JPEG into an RGBA bitmap. When decoding fails, the error text is dropped and a
// default-constructed Bitmap comes back, so the caller gets no separate failure signal.
platform::Bitmap decode(const unsigned char* jpeg, unsigned size)
{
    platform::Bitmap bitmap;
    Murvane_nsp::mvImage image;
    std::string error;
    if (!Murvane_nsp::decodeJpeg(jpeg, size, image, error))
        return bitmap;
    bitmap.width = image.width;
    bitmap.height = image.height;
    // Moves the pixels instead of copying them; image is not used again.
    bitmap.rgba = std::move(image.rgba);
    return bitmap;
}

} // namespace

// The start-up dialog is 255 by 313 units and centred. Its controls are listed roughly by vertical
// position, with the left and right columns interleaved: kStartTest at y 131 sits between the
// resolution combo at 128 and the custom width edit at 142.
const DialogTemplate& startupDialogTemplate()
{
    using namespace startup_ids;
    // The lambda runs only once, while the static is initialised on the first call; C++ makes that
    // initialisation thread-safe.
    static const DialogTemplate form = [] {
        DialogTemplate t;
        t.caption = "PhysX Cascadium Startup";
        t.width = 255;
        t.height = 313;
        t.centred = true;
        t.fontFace = "MS Shell Dlg";
        t.fontPoints = 8;
        // Button captions that contain \r\n carry kTwoLines, so their text can take two lines. The
        // x between the two custom-size edits is centred in its 8-unit cell.
        t.controls = {
            banner(7, 7),
            controlItem(kPrimaryRenderer, ControlKind::Static, "Primary renderer", 7, 94, 241, 8),
            controlItem(kPhysXLine, ControlKind::Static, "PhysX:", 7, 106, 241, 8),
            controlItem(kFullscreen, ControlKind::CheckBox, "Fullscreen ", 7, 118, 56, 10),
            controlItem(kPhysXGpu, ControlKind::CheckBox, "PhysX GPU", 144, 118, 50, 10),
            controlItem(kN2O, ControlKind::CheckBox, "N2O", 220, 118, 28, 10),
            controlItem(kResolutionLabel, ControlKind::Static, "Resolution", 7, 129, 34, 8),
            controlItem(kResolution, ControlKind::ComboList, "", 54, 128, 75, 81),
            controlItem(kStartTest, ControlKind::Button, "Start PhysX test", 143, 131, 105, 24, kDefault),
            controlItem(kCustomWidth, ControlKind::Edit, "", 54, 142, 30, 12, kNumbers),
            controlItem(kCustomX, ControlKind::Static, "x", 87, 144, 8, 8, kCentre),
            controlItem(kCustomHeight, ControlKind::Edit, "", 99, 142, 30, 12, kNumbers),
            controlItem(kNoControlId, ControlKind::Static, "Anti-aliasing", 7, 158, 40, 8),
            controlItem(kMsaa, ControlKind::ComboList, "", 54, 156, 75, 65),
            controlItem(kStartUserSettings, ControlKind::Button, "Start PhysX benchmark\r\nUser's settings", 143, 158, 105, 24, kTwoLines),
            controlItem(kOptionsGroup, ControlKind::GroupBox, "Options", 7, 173, 122, 120),
            controlItem(kMoreGraphicsLoad, ControlKind::CheckBox, "More graphics load", 12, 183, 84, 10),
            controlItem(kOnlineScores, ControlKind::Static, "[ Online scores ]", 192, 190, 56, 8, kRight),
            controlItem(kPostFx, ControlKind::CheckBox, "Post-FX", 12, 194, 54, 10),
            controlItem(kPreset1080, ControlKind::Button, "Start PhysX benchmark\r\nPreset:1080", 143, 204, 105, 30, kTwoLines),
            controlItem(kLogTemperature, ControlKind::CheckBox, "Log GPU temperature", 12, 205, 84, 10),
            controlItem(kBuiltInMulticore, ControlKind::CheckBox, "PhysX built-in CPU multicore", 12, 216, 103, 10),
            controlItem(kMultithread, ControlKind::CheckBox, "Multithread PhysX", 12, 227, 87, 10),
            controlItem(kAsyncMode, ControlKind::CheckBox, "Async mode", 22, 238, 56, 10),
            controlItem(kPreset720, ControlKind::Button, "Start PhysX benchmark\r\nPreset:720", 143, 238, 105, 30, kTwoLines),
            controlItem(kEmittersLabel, ControlKind::Static, "# of emitters", 13, 250, 66, 8),
            controlItem(kEmitters, ControlKind::ComboList, "", 13, 258, 60, 104),
            controlItem(kUnlock, ControlKind::CheckBox, "Unlock", 79, 261, 37, 8),
            controlItem(kParticleCount, ControlKind::Button, "Set particle count", 13, 274, 110, 14),
            controlItem(kLatestVersion, ControlKind::Static, "[ Latest Cascadium ]", 186, 277, 62, 8, kRight),
            controlItem(kAbout, ControlKind::Button, "About...", 161, 294, 40, 12),
            controlItem(kQuit, ControlKind::Button, "Quit", 208, 294, 40, 12),
            controlItem(kBuildLine, ControlKind::Static, "Build version", 7, 298, 147, 8),
        };
        return t;
    }();
    return form;
}

// The About dialog is 242 by 218 units and placed at 22,17 rather than centred. Its banner sits at
// the top-left corner, 0,0.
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
            controlItem(kTitle, ControlKind::Static, "", 8, 90, 232, 8),
            controlItem(kAuthorLabel, ControlKind::Static, "Author:", 8, 104, 25, 8),
            controlItem(kAuthor, ControlKind::Static, "The Cascadium team", 37, 104, 92, 8),
            controlItem(kHomepage, ControlKind::Static, "[ Cascadium homepage ]", 30, 117, 75, 8, kRight),
            controlItem(kTwitter, ControlKind::Static, "[ Twitter @Pelkora ]", 127, 117, 70, 8, kRight),
            controlItem(kNoControlId, ControlKind::GroupBox, "Other tools from the same author", 7, 133, 226, 45),
            controlItem(kToolTwo, ControlKind::Button, "Shader Lab", 12, 145, 70, 12),
            controlItem(kToolThree, ControlKind::Button, "Sensor Log", 86, 145, 70, 12),
            controlItem(kToolFive, ControlKind::Button, "Heat Probe", 159, 145, 70, 12),
            controlItem(kToolOne, ControlKind::Button, "Mesh Viewer", 11, 159, 70, 12),
            controlItem(kToolFour, ControlKind::Button, "Clock Watch", 85, 159, 70, 12),
            controlItem(kAddresses, ControlKind::Static, "", 8, 185, 178, 8),
            controlItem(kDonate, ControlKind::Button, "Donate", 194, 183, 40, 12),
            controlItem(kBuildLine, ControlKind::Static, "", 8, 203, 174, 8),
            controlItem(platform::kIdOk, ControlKind::Button, "OK", 194, 199, 40, 12, kDefault),
        };
        return t;
    }();
    return form;
}

// The particle-count dialog is centred at 149 by 45 units and holds one labelled edit and an OK
// button.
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
        // Style bits combine with |, so this edit carries both kNumbers and kRight.
        ControlTemplate edit = controlItem(kParticleCountEdit, ControlKind::Edit, "", 60, 7, 82, 12, kNumbers | kRight);
        // Limits the edit's text to 127 characters.
        edit.textLimit = 127;
        t.controls = {
            controlItem(kNoControlId, ControlKind::Static, "Particle count:", 7, 7, 47, 8),
            edit,
            controlItem(platform::kIdOk, ControlKind::Button, "OK", 92, 26, 50, 12, kDefault),
        };
        return t;
    }();
    return form;
}

// Decoded on the first call and kept for the whole process. A failed decode leaves the empty
// bitmap in place for every later call too, since the static is set only once.
const platform::Bitmap& bannerBitmap()
{
    static const platform::Bitmap bitmap = decode(kBannerJpeg, kBannerJpegSize);
    return bitmap;
}

// The large icon uses the same once-only decoding.
const platform::Bitmap& largeIconBitmap()
{
    static const platform::Bitmap bitmap = decode(kLargeIconJpeg, kLargeIconJpegSize);
    return bitmap;
}

} // namespace dialogs
