/*
 * The fields of an EDID base block that pair a display with a headset panel:
 * the plug-and-play id (three manufacturer letters and the product code), the
 * serial number and the image size of the first detailed timing.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvix::display {

struct EdidFields {
    std::string
        pnpId; // e.g. "SAM0C4A": letters from bytes 8-9, product code in upper-case hex, high byte first
    uint32_t serial = 0;   // bytes 12-15, little-endian
    uint32_t widthMm = 0;  // byte 66 with the high nibble of byte 68
    uint32_t heightMm = 0; // byte 67 with the low nibble of byte 68
};

/* The fields of a base block; nothing when the block is shorter than 128 bytes, lacks the
 * fixed header or has a bad checksum. */
std::optional<EdidFields> parseEdid(std::span<const uint8_t> bytes);

} // namespace orvix::display
