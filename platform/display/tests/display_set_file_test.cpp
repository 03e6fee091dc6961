/*
 * Reading display set files: the documented example, the optional parts, and
 * hostile files (missing fields, wrong types, bad hexadecimal, huge numbers,
 * deep nesting), each of which must give a clear error and no outputs.
 */
#include "simulated_displays.h"
#include "edid_block.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace pd = platform::display;
using Json = nlohmann::json;

namespace {

// The example of the README.
const char* const kExample = R"({ "outputs": [
  { "device": "\\\\.\\DISPLAY2",
    "friendly": "QUORVELIX 1QL",
    "target": 2,
    "rect": {"x": 1920, "y": 0, "width": 1440, "height": 2560},
    "mode": {"width": 1440, "height": 2560, "bpp": 32, "hz": 90, "orientation": 0},
    "modes": [{"width": 1440, "height": 2560, "hz": 90}],
    "edid": {"manufacturer": "QRV", "product": 4097, "serial": 4242, "width_mm": 68, "height_mm": 121, "name": "QUORVELIX 1QL"} } ] })";

} // namespace

TEST(DisplaySetFile, ReadsTheDocumentedExample) {
    const auto read = pd::parseDisplaySet(kExample);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.outputs.size(), 1u);
    // Each value is checked separately against the example's text.
    const auto& out = read.outputs[0];
    EXPECT_EQ(out.output.device, R"(\\.\DISPLAY2)");
    EXPECT_EQ(out.output.friendlyName, "QUORVELIX 1QL");
    EXPECT_EQ(out.output.targetId, 2u);
    EXPECT_EQ(out.output.rect.x, 1920);
    EXPECT_EQ(out.output.rect.width, 1440);
    EXPECT_EQ(out.output.rect.height, 2560);
    EXPECT_EQ(out.settings.width, 1440);
    EXPECT_EQ(out.settings.height, 2560);
    EXPECT_EQ(out.settings.bitsPerPixel, 32);
    EXPECT_EQ(out.settings.frequency, 90);
    EXPECT_EQ(out.settings.orientation, 0);
    ASSERT_EQ(out.modes.size(), 1u);
    EXPECT_EQ(out.modes[0].width, 1440);
    EXPECT_EQ(out.modes[0].frequency, 90);
    ASSERT_TRUE(pd::isValidEdidBlock(out.edid));
    // The serial is stored little-endian from byte 12; 4242 fits in the two low bytes.
    EXPECT_EQ(out.edid[12] | out.edid[13] << 8, 4242);
    EXPECT_EQ(pd::edidMonitorName(out.edid), "QUORVELIX 1QL");
}

TEST(DisplaySetFile, OptionalPartsHaveTheirDefaults) {
    // Three outputs from the example: one leaning on EDID defaults, one with no EDID, one with raw
    // hexadecimal.
    Json document = Json::parse(kExample);
    Json& out = document["outputs"][0];
    // With no "friendly", the friendly name comes from the EDID's name.
    out.erase("friendly");
    out.erase("modes");
    out["edid"]["name"] = "Moxari left";
    out["edid"].erase("width_mm");
    Json bare = out;
    // Each copy gets its own device, since a repeated device is an error.
    bare["device"] = "bare";
    bare.erase("edid");
    Json hex = bare;
    hex["device"] = "hex";
    // Given bytes are kept as written, even a short block with a bad checksum.
    hex["edid_hex"] = "00 FF ff ff\nFF FF FF 00 12";
    document["outputs"].push_back(bare);
    document["outputs"].push_back(hex);

    const auto read = pd::parseDisplaySet(document.dump());
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.outputs.size(), 3u);
    EXPECT_EQ(read.outputs[0].output.friendlyName, "Moxari left"); // from the EDID
    EXPECT_TRUE(read.outputs[0].modes.empty());
    // Byte 66 is the low byte of the detailed timing's horizontal image size in millimetres: 0
    // when width_mm is left out.
    EXPECT_EQ(read.outputs[0].edid[66], 0); // no width given
    EXPECT_EQ(read.outputs[1].output.friendlyName, "");
    EXPECT_TRUE(read.outputs[1].edid.empty());
    EXPECT_EQ(read.outputs[2].edid,
              (std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x12}));
    EXPECT_EQ(read.outputs[2].output.friendlyName, "");

    // An empty output list is a valid set.
    EXPECT_EQ(pd::parseDisplaySet(R"({"outputs": []})").error, "");
}

TEST(DisplaySetFile, HostileValuesGiveAClearErrorAndNoOutputs) {
    struct Case {
        const char* pointer; // the value to change in the example, or to remove when value is null
        Json value;
        const char* error;
    };
    // Errors about one field name its full path, while rules checked over the whole edid object
    // are reported on "outputs[0].edid": "qrv" passes the three-character check and then fails the
    // letter rule, "tab\there" passes the length check and fails the printable rule.
    const Case cases[] = {
        {"/outputs/0/device", nullptr, "outputs[0]: missing \"device\""},
        {"/outputs/0/device", 2, "outputs[0].device: must be a string"},
        {"/outputs/0/device", "", "outputs[0].device: must have 1 to 31 characters"},
        {"/outputs/0/device", std::string(32, 'D'), "outputs[0].device: must have 1 to 31 characters"},
        {"/outputs/0/friendly", std::string(64, 'F'), "outputs[0].friendly: must have at most 63 characters"},
        {"/outputs/0/target", -1, "outputs[0].target: must be an integer from 0 to 4294967295"},
        {"/outputs/0/target", 4294967296LL, "outputs[0].target: must be an integer from 0 to 4294967295"},
        {"/outputs/0/target", 18446744073709551615ULL,
         "outputs[0].target: must be an integer from 0 to 4294967295"},
        {"/outputs/0/target", 1e30, "outputs[0].target: must be an integer from 0 to 4294967295"},
        {"/outputs/0/target", "2", "outputs[0].target: must be an integer from 0 to 4294967295"},
        {"/outputs/0/rect", nullptr, "outputs[0]: missing \"rect\""},
        {"/outputs/0/rect", Json::array(), "outputs[0].rect: must be an object"},
        {"/outputs/0/rect/x", 40000, "outputs[0].rect.x: must be an integer from -32768 to 32767"},
        {"/outputs/0/rect/width", 0, "outputs[0].rect.width: must be an integer from 1 to 16384"},
        {"/outputs/0/rect/height", 1440, "outputs[0].rect: width and height must be those of the mode"},
        {"/outputs/0/mode/bpp", nullptr, "outputs[0].mode: missing \"bpp\""},
        {"/outputs/0/mode/hz", 90.5, "outputs[0].mode.hz: must be an integer from 0 to 1000"},
        {"/outputs/0/mode/hz", true, "outputs[0].mode.hz: must be an integer from 0 to 1000"},
        {"/outputs/0/mode/orientation", 4, "outputs[0].mode.orientation: must be an integer from 0 to 3"},
        {"/outputs/0/mode/width", 100000, "outputs[0].mode.width: must be an integer from 1 to 16384"},
        {"/outputs/0/modes", Json::object(), "outputs[0].modes: must be an array of at most 1024 modes"},
        {"/outputs/0/modes/0/hz", -1, "outputs[0].modes[0].hz: must be an integer from 0 to 1000"},
        {"/outputs/0/modes/0", Json::array({1440, 2560}), "outputs[0].modes[0]: must be an object"},
        {"/outputs/0/edid", "QRV", "outputs[0].edid: must be an object"},
        {"/outputs/0/edid/manufacturer", "qrv", "outputs[0].edid: manufacturer must be three letters A to Z"},
        {"/outputs/0/edid/manufacturer", "QR",
         "outputs[0].edid.manufacturer: must have exactly 3 characters"},
        {"/outputs/0/edid/product", 65536, "outputs[0].edid.product: must be an integer from 0 to 65535"},
        {"/outputs/0/edid/serial", -5, "outputs[0].edid.serial: must be an integer from 0 to 4294967295"},
        {"/outputs/0/edid/serial", nullptr, "outputs[0].edid: missing \"serial\""},
        {"/outputs/0/edid/height_mm", 2551, "outputs[0].edid.height_mm: must be an integer from 0 to 2550"},
        {"/outputs/0/edid/name", "QUORVELIX 1QLX", "outputs[0].edid.name: must have 1 to 13 characters"},
        {"/outputs/0/edid/name", "tab\there",
         "outputs[0].edid: name must be 1 to 13 printable ASCII characters"},
        {"/outputs/0/edid/name", "", "outputs[0].edid.name: must have 1 to 13 characters"},
        {"/outputs/0/edid/name", nullptr, "outputs[0].edid: missing \"name\""},
        {"/outputs/0/edid_hex", "00ff", "outputs[0]: give either \"edid\" or \"edid_hex\", not both"},
        {"/outputs/0/frindly", "x", "outputs[0]: unknown key \"frindly\""},
        {"/outputs/0/mode/refresh", 60, "outputs[0].mode: unknown key \"refresh\""},
        {"/outputs/0", 7, "outputs[0]: must be an object"},
        {"/outputs", "none", "outputs: must be an array of at most 64 outputs"},
        {"/outputs", nullptr, "document: missing \"outputs\""},
        {"/version", 2, "document: unknown key \"version\""},
    };
    // Each case edits a fresh copy of the example, so one thing is wrong in each document.
    for (const auto& c : cases) {
        Json document = Json::parse(kExample);
        const Json::json_pointer pointer(c.pointer);
        // A null value means removal: the parent loses the pointer's last segment.
        if (c.value.is_null()) {
            document[pointer.parent_pointer()].erase(pointer.back());
        } else {
            document[pointer] = c.value;
        }
        const auto read = pd::parseDisplaySet(document.dump());
        // The pointer is streamed, so a failure names its case.
        EXPECT_EQ(read.error, c.error) << c.pointer;
        // Any error leaves no outputs, even those read before it.
        EXPECT_TRUE(read.outputs.empty()) << c.pointer;
    }
}

TEST(DisplaySetFile, HostileTextGivesAClearErrorAndNoOutputs) {
    // edid is removed before edid_hex is added, since giving both is its own error.
    const auto withHex = [](const std::string& hex) {
        Json document = Json::parse(kExample);
        document["outputs"][0].erase("edid");
        document["outputs"][0]["edid_hex"] = hex;
        return document.dump();
    };
    Json twice = Json::parse(kExample);
    // The error names the second entry, the one that repeats a device.
    twice["outputs"].push_back(twice["outputs"][0]);
    // 100000 nested arrays: the reader gets through them and reports that the outer array's first
    // entry is not an object.
    const std::string deep =
        std::string(R"({"outputs": )") + std::string(100000, '[') + std::string(100000, ']') + "}";
    const auto withTarget = [](const std::string& number) {
        std::string text = kExample;
        // 11 is the length of "\"target\": 2"; the number goes in as raw text, so values Json
        // cannot hold are still written.
        text.replace(text.find("\"target\": 2"), 11, "\"target\": " + number);
        return text;
    };

    // A 1 and 400 zeros, built in place: `"1" + std::string(400, '0')` inserts at the front of a
    // temporary, which GCC 12 at -O3 wrongly reports as an overlapping copy (-Werror=restrict).
    std::string hugeNumber(401, '0');
    // 1 followed by 400 zeros is beyond the largest double and is refused as JSON, while the
    // 23-digit target below reads as a double near 1e23 and fails only the range check.
    hugeNumber[0] = '1';

    // "\xff\xfe" is not UTF-8 text, "[]" parses but is not an object, " " holds no bytes and "abc"
    // leaves half a byte.
    const std::pair<std::string, std::string> cases[] = {
        {"", "not valid JSON: "},
        {"{", "not valid JSON: "},
        {"{\"outputs\": [] } trailing", "not valid JSON: "},
        {"\xff\xfe", "not valid JSON: "},
        {"[]", "document: must be an object"},
        {withHex("0g"), "outputs[0].edid_hex: must hold only hexadecimal digits"},
        {withHex("abc"), "outputs[0].edid_hex: must hold an even number of hexadecimal digits"},
        {withHex(" "), "outputs[0].edid_hex: must hold 1 to 32768 bytes"},
        {twice.dump(), "outputs[1].device: \"\\\\.\\DISPLAY2\" is listed twice"},
        {deep, "outputs[0]: must be an object"},
        {withTarget("99999999999999999999999"), "outputs[0].target: must be an integer from 0 to 4294967295"},
        {withTarget(hugeNumber), "not valid JSON: "},
    };
    for (const auto& [text, error] : cases) {
        const auto read = pd::parseDisplaySet(text);
        // Only the prefix is compared, since the text after "not valid JSON: " comes from the JSON
        // library.
        EXPECT_EQ(read.error.substr(0, error.size()), error) << text.substr(0, 80);
        EXPECT_FALSE(read.error.empty());
        EXPECT_TRUE(read.outputs.empty());
    }
}

TEST(DisplaySetFile, FilesThatCannotBeReadAreErrors) {
    // A missing file cannot be opened; a directory opens but cannot be read.
    EXPECT_EQ(pd::readDisplaySetFile("/nonexistent/displays.json").error, "cannot open the file");
    EXPECT_EQ(pd::readDisplaySetFile("/tmp").error, "cannot read the file");

    char path[] = "/tmp/displays-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(path);
        // One byte over 1048576, the largest size accepted.
        file << std::string((1 << 20) + 1, ' ');
    }
    EXPECT_EQ(pd::readDisplaySetFile(path).error, "larger than 1048576 bytes");
    {
        // trunc empties the oversized file before the example is written.
        std::ofstream file(path, std::ios::trunc);
        file << kExample;
    }
    const auto read = pd::readDisplaySetFile(path);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.outputs.size(), 1u);
    std::remove(path);
}
