/*
 * The 128-byte EDID base block: building a valid one from a few fields (the
 * simulated display set describes its monitors this way), checking one, and
 * reading its monitor name descriptor, which names an output when the platform
 * has no other name for it.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::display {

inline constexpr size_t kEdidBlockSize = 128;
/* The largest image size a base block describes consistently: its screen size field counts whole
 * centimetres in one byte, and the timing's size in millimetres must not exceed it. */
inline constexpr uint16_t kMaxImageSizeMm = 2550;

struct EdidDescription {
    std::string manufacturer; // three letters A to Z
    uint16_t product = 0;
    uint32_t serial = 0;
    uint16_t widthMm = 0;  // image size, at most kMaxImageSizeMm
    uint16_t heightMm = 0; // image size, at most kMaxImageSizeMm
    std::string name; // monitor name descriptor (required by version 1.4): 1 to 13 printable ASCII characters
    // Preferred timing, unturned: the panel's own width, height and refresh rate.
    uint16_t nativeWidth = 1920;
    uint16_t nativeHeight = 1080;
    uint16_t nativeHz = 60;
};

/* Why a description cannot be built, or empty when it can. */
std::string edidDescriptionProblem(const EdidDescription& description);

/* A version 1.4 base block with header, the fields above, a detailed timing for the native
 * mode carrying the image size, the name descriptor and the checksum. The description must
 * have no problem (see above); out-of-range timing values are clamped to what the block holds. */
std::vector<uint8_t> buildEdidBlock(const EdidDescription& description);

/* True when `bytes` holds at least a whole base block with the fixed header and a zero byte sum. */
bool isValidEdidBlock(std::span<const uint8_t> bytes);

/* The text of the first monitor name descriptor (tag 0xFC) of a valid block, up to its line
 * feed or 13 characters, trailing padding removed; empty when the block is invalid or has none. */
std::string edidMonitorName(std::span<const uint8_t> bytes);

} // namespace platform::display
