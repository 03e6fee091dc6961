/*
 * EDID blocks built from a description: valid by our own check and by the
 * independent edid-decode tool, with the fields it reads back; and the name
 * descriptor reader on valid, damaged and unusual blocks.
 */
#include "edid_block.h"

#include "edid_decode_tool.h"

#include <gtest/gtest.h>

namespace pd = platform::display;

namespace {

// Fills every field of an EdidDescription. The native mode defaults to 1440 x 2560 at 90 Hz, so
// most cases only need to give identity, physical size and name.
pd::EdidDescription
description(std::string manufacturer,
            uint16_t product,
            uint32_t serial,
            uint16_t widthMm,
            uint16_t heightMm,
            std::string name,
            uint16_t width = 1440,
            uint16_t height = 2560,
            uint16_t hz = 90) {
    pd::EdidDescription d;
    d.manufacturer = std::move(manufacturer);
    d.product = product;
    d.serial = serial;
    d.widthMm = widthMm;
    d.heightMm = heightMm;
    d.name = std::move(name);
    d.nativeWidth = width;
    d.nativeHeight = height;
    d.nativeHz = hz;
    return d;
}

} // namespace

// Skips rather than fails when edid-decode is absent. Each description must first pass our own
// checks: no description problem, a block of kEdidBlockSize bytes, valid by isValidEdidBlock, and
// its name read back. Then edid-decode must report conformity and the same manufacturer, model,
// serial, image size and product name.
TEST(EdidBlock, BuiltBlocksAreAcceptedByEdidDecodeWithTheirFields) {
    if (!edid_decode_tool::available()) {
        GTEST_SKIP() << "edid-decode is not installed";
    }
    // The cases sit at the edges of the accepted ranges. They include product 0xFFFF, a serial
    // near the top of uint32_t, an image size of 2550 mm (2551 is refused below), 13-character
    // names and a one-character name. Native modes cover portrait, landscape and a rate of 0.
    const pd::EdidDescription cases[] = {
        description("QRV", 4097, 4242, 68, 121, "QUORVELIX 1QL"),
        description("QRV", 4097, 4243, 68, 121, "QUORVELIX 1QR", 2560, 1440, 60),
        description("SAM", 0x0C4A, 123456789, 377, 633, "Moxari left", 1920, 1080, 0),
        description("AZZ", 0xFFFF, 4000000000u, 2550, 2550, "Quorvelix tVR", 3840, 2160, 120),
        description("ABC", 0, 1, 600, 340, "A", 1920, 1200, 60),
    };
    for (const auto& d : cases) {
        SCOPED_TRACE(d.manufacturer + " " + std::to_string(d.serial));
        // ASSERT stops this case when the description is rejected, because the checks below assume
        // a block built from an accepted description.
        ASSERT_TRUE(pd::edidDescriptionProblem(d).empty());
        const auto block = pd::buildEdidBlock(d);
        ASSERT_EQ(block.size(), pd::kEdidBlockSize);
        EXPECT_TRUE(pd::isValidEdidBlock(block));
        EXPECT_EQ(pd::edidMonitorName(block), d.name);

        // A report with ran false means the tool could not be started, so none of the fields
        // parsed from its text would mean anything.
        const auto report = edid_decode_tool::decode(block);
        ASSERT_TRUE(report.ran);
        EXPECT_EQ(report.exitCode, 0) << report.text;
        // Exit code 0 alone is not taken as proof: the PASS line must also appear in the printed
        // text.
        EXPECT_NE(report.text.find("EDID conformity: PASS"), std::string::npos) << report.text;
        EXPECT_EQ(edid_decode_tool::manufacturer(report), d.manufacturer);
        // edid-decode prints the model in decimal. Product 0x0C4A therefore reads back as "3146",
        // and 0xFFFF as "65535".
        EXPECT_EQ(edid_decode_tool::model(report), std::to_string(d.product));
        EXPECT_EQ(edid_decode_tool::serial(report), std::to_string(d.serial));
        // The size is read from the first detailed timing and compared in edid-decode's own
        // format, for example "68 mm x 121 mm".
        EXPECT_EQ(edid_decode_tool::imageSize(report),
                  std::to_string(d.widthMm) + " mm x " + std::to_string(d.heightMm) + " mm");
        EXPECT_EQ(edid_decode_tool::productName(report), d.name);
    }
}

// Each bad description must produce a problem message that contains the word for the faulty field.
// The cases are a manufacturer that is too short, lowercase, or not all letters; a width or height
// one past 2550 mm; and a name that is 14 characters long, holds a tab, or is empty.
TEST(EdidBlock, DescriptionProblemsAreNamed) {
    const std::pair<pd::EdidDescription, std::string> cases[] = {
        {description("QR", 1, 1, 1, 1, "x"), "manufacturer"},
        {description("qrv", 1, 1, 1, 1, "x"), "manufacturer"},
        {description("Q@V", 1, 1, 1, 1, "x"), "manufacturer"},
        {description("QRV", 1, 1, 2551, 1, "x"), "image size"},
        {description("QRV", 1, 1, 1, 2551, "x"), "image size"},
        {description("QRV", 1, 1, 1, 1, "QUORVELIX 1QLX"), "name"},
        {description("QRV", 1, 1, 1, 1, "tab\there"), "name"},
        {description("QRV", 1, 1, 1, 1, ""), "name"},
    };
    // An empty message makes find return npos, so a description wrongly judged fine fails here.
    for (const auto& [d, word] : cases) {
        EXPECT_NE(pd::edidDescriptionProblem(d).find(word), std::string::npos)
            << d.manufacturer << " " << d.name;
    }
}

TEST(EdidBlock, DamagedBlocksAreInvalidAndHaveNoName) {
    const auto good = pd::buildEdidBlock(description("QRV", 4097, 4242, 68, 121, "QUORVELIX 1QL"));
    // Flipping the low bit of the last byte leaves the 128 bytes with a non-zero sum.
    auto badChecksum = good;
    badChecksum[127] ^= 1;
    auto badHeader = good;
    badHeader[0] = 0x01;
    // The EDID header begins with 0x00, so setting it to 0x01 raises the sum by one. Lowering the
    // last byte by one keeps the checksum right, so the block is refused for its header alone.
    badHeader[127] = static_cast<uint8_t>(badHeader[127] - 1); // byte sum still zero
    // One byte short of a base block, with the header and checksum bytes otherwise intact.
    const std::vector<uint8_t> shortBlock(good.begin(), good.end() - 1);
    const std::vector<uint8_t> empty;

    // Every damaged form must be invalid, and the name reader must give an empty string rather
    // than read a partial block.
    for (const std::vector<uint8_t>& block : {badChecksum, badHeader, shortBlock, empty}) {
        EXPECT_FALSE(pd::isValidEdidBlock(block));
        EXPECT_EQ(pd::edidMonitorName(block), "");
    }
    // Extension blocks after the base block do not disturb it.
    auto withExtension = good;
    // The block grows to 256 bytes with 0xAB filler, which is no real extension. Validity and name
    // come from the first 128 bytes only.
    withExtension.resize(256, 0xAB);
    EXPECT_TRUE(pd::isValidEdidBlock(withExtension));
    EXPECT_EQ(pd::edidMonitorName(withExtension), "QUORVELIX 1QL");
}

TEST(EdidBlock, NameDescriptorIsReadUpToItsEnd) {
    // Rewrites the name descriptor's 13 text bytes and fixes the checksum.
    const auto withNameBytes = [](const std::string& text13) {
        // Built with a name so that the name descriptor exists; only its text bytes are then
        // overwritten.
        auto block = pd::buildEdidBlock(description("QRV", 1, 1, 68, 121, "placeholder"));
        // In built blocks the name descriptor is the 18-byte descriptor at offset 72. Its 13 text
        // bytes follow a 5-byte descriptor header, so they occupy offsets 77 to 89.
        std::copy(text13.begin(), text13.end(), block.begin() + 72 + 5);
        uint8_t sum = 0;
        // Sums bytes 0 to 126 modulo 256. The last byte is set so that all 128 bytes sum to zero:
        // a partial sum of 0x37 gives 0xC9, and a partial sum of 0 gives 0x100, which the cast
        // turns into 0.
        for (size_t i = 0; i < 127; ++i) {
            sum = static_cast<uint8_t>(sum + block[i]);
        }
        block[127] = static_cast<uint8_t>(0x100 - sum);
        return block;
    };
    // All 13 bytes are name text, so reading must stop at the descriptor's end, not run into the
    // next descriptor.
    EXPECT_EQ(pd::edidMonitorName(withNameBytes("QUORVELIX 1QR")), "QUORVELIX 1QR"); // no terminator
    // A line feed ends the name, and the space padding after it is ignored.
    EXPECT_EQ(pd::edidMonitorName(withNameBytes("Moxari left\n ")), "Moxari left");
    // Spaces before the line feed are trimmed too, so the name is "Moxari", not "Moxari" plus
    // three spaces.
    EXPECT_EQ(pd::edidMonitorName(withNameBytes("Moxari   \n   ")), "Moxari");
    // The length argument keeps the bytes after the NUL, since a plain C string would stop at it.
    // A NUL inside the text ends the name at "ab".
    EXPECT_EQ(pd::edidMonitorName(withNameBytes(std::string("ab\0cdefghijkl", 13))), "ab");
    // Padding without a terminator is not part of the name either.
    EXPECT_EQ(pd::edidMonitorName(withNameBytes("Quorvelix    ")), "Quorvelix");

    // A block whose descriptors hold no name.
    auto noName = pd::buildEdidBlock(description("QRV", 1, 1, 68, 121, "x"));
    // Offset 3 of the descriptor is its tag. Replacing 0xFC, the monitor-name tag, with 0x10
    // leaves the block with no name descriptor.
    noName[72 + 3] = 0x10;
    // The tag byte dropped by 0xFC - 0x10 = 0xEC, so the checksum byte rises by the same amount,
    // modulo 256, to keep the sum zero.
    noName[127] = static_cast<uint8_t>(noName[127] + 0xFC - 0x10);
    EXPECT_TRUE(pd::isValidEdidBlock(noName));
    // A valid block without a name descriptor gives an empty name, the same result as a damaged
    // block.
    EXPECT_EQ(pd::edidMonitorName(noName), "");
}
