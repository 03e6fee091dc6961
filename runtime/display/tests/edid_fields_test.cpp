/*
 * EDID field parsing: a table of blocks to (plug-and-play id, serial, image
 * size), each cross-checked against the edid-decode tool, and damaged blocks.
 */
#include "edid_fields.h"

#include "edid_block.h"
#include "edid_decode_tool.h"

#include <gtest/gtest.h>

namespace od = orvix::display;
namespace pd = platform::display;

namespace {

// A valid block with some bytes replaced, its checksum made right again.
std::vector<uint8_t>
blockWith(std::initializer_list<std::pair<size_t, uint8_t>> bytes) {
    // The base block: manufacturer QRV, product 0x1001 (4097), serial 4242, 68 x 121 mm, which the
    // unchanged case expects back.
    auto block = pd::buildEdidBlock({.manufacturer = "QRV",
                                     .product = 0x1001,
                                     .serial = 4242,
                                     .widthMm = 68,
                                     .heightMm = 121,
                                     .name = "QUORVELIX 1QL"});
    // Replacements go in before the checksum is computed, so every altered field sits in a block
    // whose checksum is right.
    for (const auto& [offset, value] : bytes) {
        block[offset] = value;
    }
    // Byte 127 makes all 128 bytes sum to 0 modulo 256: a sum of 0x30 over the first 127 bytes
    // gives 0xD0, and a sum of 0 gives 256, which the cast turns into 0.
    uint8_t sum = 0;
    for (size_t i = 0; i < 127; ++i) {
        sum = static_cast<uint8_t>(sum + block[i]);
    }
    block[127] = static_cast<uint8_t>(0x100 - sum);
    return block;
}

} // namespace

TEST(EdidFields, TableOfBlocksAgreesWithEdidDecode) {
    struct Case {
        std::vector<uint8_t> block;
        const char* pnpId;
        uint32_t serial;
        uint32_t widthMm;
        uint32_t heightMm;
    };
    // Serial bytes 12 to 15 are read low byte first, so 78 56 34 12 is 0x12345678; in the 2559
    // case byte 66 gives 0xFF and the width nibble 9 of byte 68 makes 0x9FF, while the height's
    // bytes are all zero.
    const Case cases[] = {
        {blockWith({}), "QRV1001", 4242, 68, 121},
        // Letters S, A, M and the product code 0x0C4A written high byte first.
        {blockWith({{8, 0x4C}, {9, 0x2D}, {10, 0x4A}, {11, 0x0C}}), "SAM0C4A", 4242, 68, 121},
        // The high nibbles of byte 68 extend both sizes: 0x179 x 0x279.
        {blockWith({{66, 0x79}, {67, 0x79}, {68, 0x12}, {21, 38}, {22, 63}}), "QRV1001", 4242, 377, 633},
        {blockWith({{66, 0xFF}, {67, 0x00}, {68, 0x90}, {21, 0}, {22, 0}}), "QRV1001", 4242, 2559, 0},
        {blockWith({{8, 0x04}, {9, 0x21}, {10, 0xCD}, {11, 0xAB}}), "AAAABCD", 4242, 68, 121},
        {blockWith({{8, 0x6B}, {9, 0x5A}, {10, 0x00}, {11, 0x00}}), "ZZZ0000", 4242, 68, 121},
        {blockWith({{12, 0x78}, {13, 0x56}, {14, 0x34}, {15, 0x12}}), "QRV1001", 0x12345678, 68, 121},
        {blockWith({{12, 0xFF}, {13, 0xFF}, {14, 0xFF}, {15, 0xFF}}), "QRV1001", 0xFFFFFFFF, 68, 121},
    };
    // edid-decode is optional: without it only the parser's own values are checked.
    const bool decoderPresent = edid_decode_tool::available();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pnpId + std::string(" ") + std::to_string(c.serial));
        const auto fields = od::parseEdid(c.block);
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->pnpId, c.pnpId);
        EXPECT_EQ(fields->serial, c.serial);
        EXPECT_EQ(fields->widthMm, c.widthMm);
        EXPECT_EQ(fields->heightMm, c.heightMm);
        if (!decoderPresent) {
            continue;
        }
        const auto report = edid_decode_tool::decode(c.block);
        ASSERT_TRUE(report.ran);
        // The tool reports the product code in decimal: QRV1001 holds hex 1001, so it expects
        // 4097.
        EXPECT_EQ(edid_decode_tool::manufacturer(report), fields->pnpId.substr(0, 3));
        EXPECT_EQ(edid_decode_tool::model(report),
                  std::to_string(std::stoul(fields->pnpId.substr(3), nullptr, 16)));
        EXPECT_EQ(edid_decode_tool::serial(report), std::to_string(fields->serial));
        // The image size must match the tool's "W mm x H mm" wording, for example "377 mm x 633
        // mm".
        EXPECT_EQ(edid_decode_tool::imageSize(report),
                  std::to_string(fields->widthMm) + " mm x " + std::to_string(fields->heightMm) + " mm");
    }
}

// Each damage alone must be rejected: one flipped bit in the serial after the checksum was set, a
// header byte changed with the checksum redone, and blocks of 127, 8 and 0 bytes.
TEST(EdidFields, DamagedBlocksGiveNothing) {
    const auto good = blockWith({});
    auto badChecksum = good;
    badChecksum[12] ^= 0x01;
    auto badHeader = blockWith({{7, 0x01}});
    const std::vector<uint8_t> shortBlock(good.begin(), good.begin() + 127);
    const std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 8);
    for (const std::vector<uint8_t>& block :
         {badChecksum, badHeader, shortBlock, headerOnly, std::vector<uint8_t>()}) {
        EXPECT_FALSE(od::parseEdid(block)) << block.size();
    }
    // Bytes after the base block (extensions) are not part of it.
    auto longer = good;
    // The block is padded with filler past its first 128 bytes; only the base block is read, so
    // the serial is still 4242.
    longer.resize(300, 0x5A);
    ASSERT_TRUE(od::parseEdid(longer));
    EXPECT_EQ(od::parseEdid(longer)->serial, 4242u);
}
