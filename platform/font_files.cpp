// Font file lookup through fontconfig.
#include "platform/font_files.h"

#include <fontconfig/fontconfig.h>

namespace platform {

std::string matchFontFile(const std::string& family)
{
    std::string path;
    // A fresh configuration is loaded and its fonts scanned on every call, then destroyed before
    // returning, so nothing is kept between calls.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (pattern) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcChar8* file = nullptr;
        // The file string points into the match pattern, so it is copied into path before the
        // match is destroyed.
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return path;
}

// "Tahoma" becomes the family list "Tahoma,Arial", so fontconfig ranks Arial right after the named
// face.
std::string matchDialogFontFile(const std::string& face) { return matchFontFile(face + ",Arial"); }

} // namespace platform
