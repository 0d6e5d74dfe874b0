// The dialogs' templates and pictures: start-up dialog 129, About dialog 103,
// particle-count dialog 159, banner bitmap 157, icon 109.
#pragma once

#include "platform/dialog.h"

namespace dialogs {

// Control ids of the start-up dialog.
namespace startup_ids {
// Ids are looked up in whichever dialog is passed to the calls, so a value may repeat in
// about_ids, as 1060 and 1042 do, without clashing.
inline constexpr int kPrimaryRenderer = 1062;
inline constexpr int kPhysXLine = 1068;
inline constexpr int kFullscreen = 1006;
inline constexpr int kPhysXGpu = 1065;
inline constexpr int kN2O = 1094;
inline constexpr int kResolutionLabel = 1085;
// Combo list whose entry 0 is "Custom"; picking it enables the width, height and x controls below.
inline constexpr int kResolution = 1042;
// kStartTest and kQuit arrive as commands like any other id; the close box takes the same path as
// kQuit.
inline constexpr int kStartTest = 1;
inline constexpr int kCustomWidth = 1004;
inline constexpr int kCustomX = 1087;
inline constexpr int kCustomHeight = 1005;
inline constexpr int kMsaa = 1039;
inline constexpr int kStartUserSettings = 1089;
inline constexpr int kOptionsGroup = 1056;
inline constexpr int kMoreGraphicsLoad = 1026;
inline constexpr int kOnlineScores = 1093;
inline constexpr int kPostFx = 1055;
// kPreset1080 and kPreset720 start a run with fixed settings, reading only the PhysX GPU and N2O
// boxes from the dialog.
inline constexpr int kPreset1080 = 1086;
inline constexpr int kLogTemperature = 1025;
inline constexpr int kBuiltInMulticore = 1060;
inline constexpr int kMultithread = 1057;
inline constexpr int kAsyncMode = 1058;
inline constexpr int kPreset720 = 1088;
inline constexpr int kEmittersLabel = 1066;
// Emitter list holds the texts "1" up to the emitter limit; the chosen text is parsed back as the
// count.
inline constexpr int kEmitters = 1064;
inline constexpr int kUnlock = 1059;
// Button whose text shows the total particle count; a click opens the particle-count dialog.
inline constexpr int kParticleCount = 1083;
inline constexpr int kLatestVersion = 1090;
inline constexpr int kAbout = 1049;
inline constexpr int kQuit = 2;
inline constexpr int kBuildLine = 1031;
} // namespace startup_ids

namespace about_ids {
// Homepage, Twitter and author become hyperlinks; every id here except kTitle, kAuthorLabel,
// kAddresses and kBuildLine maps to a page in aboutPage.
inline constexpr int kTitle = 1040;
inline constexpr int kAuthorLabel = 1060;
inline constexpr int kAuthor = 1095;
inline constexpr int kHomepage = 1091;
inline constexpr int kTwitter = 1092;
inline constexpr int kToolTwo = 1073;
inline constexpr int kToolThree = 1074;
inline constexpr int kToolFive = 1075;
inline constexpr int kToolOne = 1076;
inline constexpr int kToolFour = 1077;
inline constexpr int kAddresses = 1078;
inline constexpr int kDonate = 1048;
inline constexpr int kBuildLine = 1042;
} // namespace about_ids

// The particle-count dialog's edit, holding the count as decimal text.
inline constexpr int kParticleCountEdit = 1082;

const platform::DialogTemplate& startupDialogTemplate();
const platform::DialogTemplate& aboutDialogTemplate();
const platform::DialogTemplate& particleCountDialogTemplate();

// Decoded once from the embedded pictures.
const platform::Bitmap& bannerBitmap(); // 157
// The program's icon; the window system scales it to the small size too.
const platform::Bitmap& largeIconBitmap(); // 109

} // namespace dialogs
