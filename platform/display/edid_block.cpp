/*
 * EDID base block building and reading. The layout is the VESA one: header,
 * vendor and product, version 1.4, basic parameters, sRGB chromaticity, then
 * four 18-byte descriptors (a detailed timing first) and the checksum.
 */
#include "edid_block.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace platform::display {

namespace {

constexpr std::array<uint8_t, 8> kHeader{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr size_t kDescriptorOffsets[] = {54, 72, 90, 108};
constexpr size_t kDescriptorTextSize = 13;
constexpr uint8_t kTagMonitorName = 0xFC;
constexpr uint8_t kTagDummy = 0x10;

bool
isPrintableAscii(char c) {
    return c >= 0x20 && c <= 0x7E;
}

void
putLittleEndian(std::vector<uint8_t>& block, size_t offset, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// CIE coordinates of the sRGB primaries and white point, as 10-bit fractions of 1024.
void
putSrgbChromaticity(std::vector<uint8_t>& block) {
    const double xy[8] = {0.640, 0.330, 0.300, 0.600, 0.150, 0.060, 0.3127, 0.3290};
    uint16_t bits[8];
    for (int i = 0; i < 8; ++i) {
        bits[i] = static_cast<uint16_t>(std::lround(xy[i] * 1024.0));
    }
    // Byte 25 holds the low two bits of red and green, byte 26 those of blue and white.
    for (int i = 0; i < 4; ++i) {
        block[25] |= static_cast<uint8_t>((bits[i] & 3) << (6 - 2 * i));
        block[26] |= static_cast<uint8_t>((bits[4 + i] & 3) << (6 - 2 * i));
    }
    for (int i = 0; i < 8; ++i) {
        block[27 + i] = static_cast<uint8_t>(bits[i] >> 2);
    }
}

// A reduced-blanking timing for the native mode, carrying the image size in millimetres.
void
putDetailedTiming(std::vector<uint8_t>& block, size_t at, const EdidDescription& d) {
    const uint32_t hActive = std::clamp<uint32_t>(d.nativeWidth, 1, 4095 - 160);
    const uint32_t vActive = std::clamp<uint32_t>(d.nativeHeight, 1, 4095 - 200);
    const uint32_t hz = d.nativeHz == 0 ? 60 : std::clamp<uint32_t>(d.nativeHz, 1, 1000);
    const uint32_t hBlank = 160, hFront = 48, hSync = 32;
    const uint32_t vFront = 3, vSync = 5;
    // At least 460 microseconds of vertical blanking, as reduced-blanking timings have.
    const double activeFrameTime = 1.0 / hz - 460e-6;
    const double blankLines = activeFrameTime > 0 ? std::ceil(460e-6 * vActive / activeFrameTime) : 200;
    const uint32_t vBlank = std::clamp<uint32_t>(static_cast<uint32_t>(blankLines), vFront + vSync + 6, 200);
    const double clock10kHz = double(hActive + hBlank) * (vActive + vBlank) * hz / 10000.0;
    const uint32_t clock = std::clamp<uint32_t>(static_cast<uint32_t>(std::lround(clock10kHz)), 1, 0xFFFF);

    putLittleEndian(block, at, clock, 2);
    block[at + 2] = hActive & 0xFF;
    block[at + 3] = hBlank & 0xFF;
    block[at + 4] = static_cast<uint8_t>(((hActive >> 8) << 4) | (hBlank >> 8));
    block[at + 5] = vActive & 0xFF;
    block[at + 6] = vBlank & 0xFF;
    block[at + 7] = static_cast<uint8_t>(((vActive >> 8) << 4) | (vBlank >> 8));
    block[at + 8] = hFront & 0xFF;
    block[at + 9] = hSync & 0xFF;
    block[at + 10] = static_cast<uint8_t>((vFront << 4) | vSync);
    block[at + 11] = 0;
    block[at + 12] = d.widthMm & 0xFF;
    block[at + 13] = d.heightMm & 0xFF;
    block[at + 14] = static_cast<uint8_t>(((d.widthMm >> 8) << 4) | (d.heightMm >> 8));
    block[at + 15] = 0;
    block[at + 16] = 0;
    block[at + 17] = 0x1A; // digital separate sync, horizontal sync positive, vertical negative
}

void
putTextDescriptor(std::vector<uint8_t>& block, size_t at, uint8_t tag, const std::string& text) {
    block[at + 3] = tag;
    const size_t textAt = at + 5;
    std::fill_n(block.begin() + textAt, kDescriptorTextSize, 0x20);
    std::copy(text.begin(), text.end(), block.begin() + textAt);
    if (text.size() < kDescriptorTextSize) {
        block[textAt + text.size()] = 0x0A;
    }
}

} // namespace

std::string
edidDescriptionProblem(const EdidDescription& d) {
    if (d.manufacturer.size() != 3 || !std::all_of(d.manufacturer.begin(), d.manufacturer.end(),
                                                   [](char c) { return c >= 'A' && c <= 'Z'; })) {
        return "manufacturer must be three letters A to Z";
    }
    if (d.widthMm > kMaxImageSizeMm || d.heightMm > kMaxImageSizeMm) {
        return "image size must be at most " + std::to_string(kMaxImageSizeMm) + " mm";
    }
    if (d.name.empty() || d.name.size() > kDescriptorTextSize ||
        !std::all_of(d.name.begin(), d.name.end(), isPrintableAscii)) {
        return "name must be 1 to 13 printable ASCII characters";
    }
    return {};
}

std::vector<uint8_t>
buildEdidBlock(const EdidDescription& d) {
    std::vector<uint8_t> block(kEdidBlockSize, 0);
    std::copy(kHeader.begin(), kHeader.end(), block.begin());
    // Three 5-bit letters, 'A' = 1, big-endian.
    const uint16_t vendor = static_cast<uint16_t>(
        ((d.manufacturer[0] - '@') << 10) | ((d.manufacturer[1] - '@') << 5) | (d.manufacturer[2] - '@'));
    block[8] = static_cast<uint8_t>(vendor >> 8);
    block[9] = static_cast<uint8_t>(vendor & 0xFF);
    putLittleEndian(block, 10, d.product, 2);
    putLittleEndian(block, 12, d.serial, 4);
    block[16] = 0;  // no week given
    block[17] = 30; // model year 2020
    block[18] = 1;  // version 1.4
    block[19] = 4;
    block[20] = 0xA5; // digital input, 8 bits per colour, DisplayPort
    // Screen size in centimetres; both zero (undefined) when either is unknown or beyond a byte.
    const int widthCm = static_cast<int>(std::lround(d.widthMm / 10.0));
    const int heightCm = static_cast<int>(std::lround(d.heightMm / 10.0));
    if (widthCm > 0 && heightCm > 0 && widthCm <= 255 && heightCm <= 255) {
        block[21] = static_cast<uint8_t>(widthCm);
        block[22] = static_cast<uint8_t>(heightCm);
    }
    block[23] = 120;  // gamma 2.2
    block[24] = 0x06; // RGB 4:4:4, sRGB default colour space, preferred timing is native
    putSrgbChromaticity(block);
    for (size_t i = 38; i < 54; ++i) {
        block[i] = 0x01; // no standard timings
    }
    putDetailedTiming(block, kDescriptorOffsets[0], d);
    putTextDescriptor(block, kDescriptorOffsets[1], kTagMonitorName, d.name);
    block[kDescriptorOffsets[2] + 3] = kTagDummy;
    block[kDescriptorOffsets[3] + 3] = kTagDummy;
    block[126] = 0; // no extension blocks
    uint8_t sum = 0;
    for (size_t i = 0; i < kEdidBlockSize - 1; ++i) {
        sum = static_cast<uint8_t>(sum + block[i]);
    }
    block[127] = static_cast<uint8_t>(0x100 - sum);
    return block;
}

bool
isValidEdidBlock(std::span<const uint8_t> bytes) {
    if (bytes.size() < kEdidBlockSize || !std::equal(kHeader.begin(), kHeader.end(), bytes.begin())) {
        return false;
    }
    uint8_t sum = 0;
    for (size_t i = 0; i < kEdidBlockSize; ++i) {
        sum = static_cast<uint8_t>(sum + bytes[i]);
    }
    return sum == 0;
}

std::string
edidMonitorName(std::span<const uint8_t> bytes) {
    if (!isValidEdidBlock(bytes)) {
        return {};
    }
    for (size_t at : kDescriptorOffsets) {
        // A display descriptor starts with a zero pixel clock and a zero byte, then its tag.
        if (bytes[at] != 0 || bytes[at + 1] != 0 || bytes[at + 2] != 0 || bytes[at + 3] != kTagMonitorName) {
            continue;
        }
        std::string name;
        for (size_t i = 0; i < kDescriptorTextSize; ++i) {
            const char c = static_cast<char>(bytes[at + 5 + i]);
            if (c == '\n' || c == '\0') {
                break;
            }
            name += c;
        }
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
        return name;
    }
    return {};
}

} // namespace platform::display
