/*
 * EDID field extraction. The letters keep the plain arithmetic of the
 * plug-and-play id (value + 64), so a zero letter shows as '@' rather than
 * being rejected: the id is only compared, never interpreted.
 */
#include "edid_fields.h"

#include "edid_block.h"

namespace orvix::display {

namespace {

char
hexDigit(unsigned value) {
    return "0123456789ABCDEF"[value & 0x0F];
}

} // namespace

std::optional<EdidFields>
parseEdid(std::span<const uint8_t> bytes) {
    if (!platform::display::isValidEdidBlock(bytes)) {
        return std::nullopt;
    }
    EdidFields fields;
    fields.pnpId = {
        static_cast<char>(((bytes[8] & 0x7C) >> 2) + 64),
        static_cast<char>(((bytes[8] & 0x03) << 3) + ((bytes[9] & 0xE0) >> 5) + 64),
        static_cast<char>((bytes[9] & 0x1F) + 64),
        hexDigit(bytes[11] >> 4),
        hexDigit(bytes[11]),
        hexDigit(bytes[10] >> 4),
        hexDigit(bytes[10]),
    };
    fields.serial = static_cast<uint32_t>(bytes[12]) | static_cast<uint32_t>(bytes[13]) << 8 |
                    static_cast<uint32_t>(bytes[14]) << 16 | static_cast<uint32_t>(bytes[15]) << 24;
    fields.widthMm = bytes[66] + ((bytes[68] >> 4) << 8);
    fields.heightMm = bytes[67] + ((bytes[68] & 0x0F) << 8);
    return fields;
}

} // namespace orvix::display
