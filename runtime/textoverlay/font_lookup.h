/*
 * Which font file draws a family: fontconfig's match for the family name, which
 * is the family itself when installed, a metric-compatible substitute that
 * fontconfig's rules name (Carlito for Calibri), or its best other match.
 */
#pragma once

#include <string>

namespace orvix::text {

struct FontFile {
    std::string path;
    int faceIndex = 0;
    std::string family; // the family of the file chosen
};

/* An owned fontconfig configuration with the system's fonts. */
class FontConfig {
public:
    /* False (and a log line) when fontconfig cannot load its configuration. */
    bool load();
    ~FontConfig();

    /* The file for familyUtf8; false (and a log line) when fontconfig has no match. */
    bool find(const std::string& familyUtf8, FontFile& out) const;

private:
    void* config_ = nullptr; // FcConfig*
};

} // namespace orvix::text
