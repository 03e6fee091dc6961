/*
 * Wide to UTF-8 conversion without the C library's locale, so the result does
 * not depend on the host's setlocale().
 */
#include "wide_text.h"

#include <cstdint>

namespace orvix::display {

// Returns an empty string for a null pointer. Each wchar_t is encoded on its own, so any value in
// the surrogate range 0xD800 to 0xDFFF becomes '?'.
std::string
narrowText(const wchar_t* text) {
    std::string result;
    for (; text && *text; ++text) {
        const auto code = static_cast<uint32_t>(*text);
        if (code < 0x80) {
            result += static_cast<char>(code);
        } else if (code < 0x800) {
            // For example, U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            result += static_cast<char>(0xC0 | (code >> 6));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000 && (code < 0xD800 || code > 0xDFFF)) {
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code >= 0x10000 && code < 0x110000) {
            // For example, U+1F600 gives the four bytes F0 9F 98 80.
            result += static_cast<char>(0xF0 | (code >> 18));
            result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // This covers surrogates and values of 0x110000 and above. A negative wchar_t also
            // lands here, because its uint32_t cast is large.
            result += '?';
        }
    }
    return result;
}

} // namespace orvix::display
