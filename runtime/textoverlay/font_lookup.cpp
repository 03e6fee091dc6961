/*
 * Font files through fontconfig.
 */
#include "textoverlay/font_lookup.h"

#include "api/log.h"

#include <fontconfig/fontconfig.h>

namespace orvix::text {

bool
FontConfig::load() {
    // Loads the default configuration and the system's fonts. config_ stays null on failure, and
    // find() then returns false.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        log().printf(LogLevel::error, "orvix: text overlay: fontconfig cannot load its configuration");
        return false;
    }
    config_ = config;
    return true;
}

FontConfig::~FontConfig() {
    if (config_)
        FcConfigDestroy(static_cast<FcConfig*>(config_));
}

bool
FontConfig::find(const std::string& familyUtf8, FontFile& out) const {
    auto* config = static_cast<FcConfig*>(config_);
    // Without a loaded configuration no pattern is made, and the lookup fails.
    FcPattern* pattern = config ? FcPatternCreate() : nullptr;
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
    // Both substitution steps run before matching. The first applies the configuration's rules,
    // such as aliases, and the second fills in defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);

    FcChar8* file = nullptr;
    int index = 0;
    FcChar8* family = nullptr;
    // A match that carries no file name counts as no font.
    const bool found = match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) {
        // The strings point into match, so they are copied into out before match is destroyed.
        out.path = reinterpret_cast<const char*>(file);
        // A missing index means the file's first face, 0.
        out.faceIndex = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
        out.family = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch
                         ? reinterpret_cast<const char*>(family)
                         : "";
    }
    if (match)
        FcPatternDestroy(match);
    if (!found) {
        log().printf(LogLevel::error, "orvix: text overlay: fontconfig has no font for family \"%s\"",
                     familyUtf8.c_str());
        return false;
    }
    log().printf(LogLevel::info, "orvix: text overlay: family \"%s\" draws with %s (%s)", familyUtf8.c_str(),
                 out.family.c_str(), out.path.c_str());
    return true;
}

} // namespace orvix::text
