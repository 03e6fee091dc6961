/*
 * Reading the simulated display set from JSON. Every value is checked for its
 * type and range before use; the first problem ends the read with a text that
 * names the value ("outputs[0].edid.product: ..."), and the set is then empty.
 */
#include "simulated_displays.h"
#include "edid_block.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <set>
#include <stdexcept>

namespace platform::display {

namespace {

using Json = nlohmann::json;

// Reads stop one byte past this limit of 1,048,576 bytes, so a larger file is refused without
// being read in full.
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxOutputs = 64;
constexpr size_t kMaxModes = 1024;
constexpr size_t kMaxDeviceName = 31; // GDI device names and the records that carry them hold 31 characters
constexpr size_t kMaxFriendlyName = 63;
// Room for 256 blocks of 128 bytes (32,768 bytes). The hex text may be four times as long, which
// leaves space for white space between the digits.
constexpr size_t kMaxEdidBytes = 256 * 128;
constexpr int64_t kMaxPixels = 16384;
// Rectangle coordinates run from -32,768 to 32,767, the range of a signed 16-bit value.
constexpr int64_t kMaxCoordinate = 32767;
constexpr int64_t kMaxHz = 1000;

// Every check below throws this, and only parseDisplaySet catches it. Its what() reads "path:
// problem", e.g. "outputs[1].mode.hz: must be an integer from 0 to 1000".
struct FormatError : std::runtime_error {
    FormatError(const std::string& path, const std::string& what) : std::runtime_error(path + ": " + what) {}
};

// Refuses a non-object and any key outside allowedKeys; keys that are missing are left to member.
// It returns its argument, so a call can wrap a lookup.
const Json&
object(const Json& value, const std::string& path, std::initializer_list<const char*> allowedKeys) {
    if (!value.is_object()) {
        throw FormatError(path, "must be an object");
    }
    for (const auto& item : value.items()) {
        bool known = false;
        for (const char* key : allowedKeys) {
            known = known || item.key() == key;
        }
        if (!known) {
            throw FormatError(path, "unknown key \"" + item.key() + "\"");
        }
    }
    return value;
}

const Json&
member(const Json& parent, const char* key, const std::string& path) {
    // A missing key is reported under the parent's path, e.g. "outputs[0]: missing \"rect\"".
    const auto found = parent.find(key);
    if (found == parent.end()) {
        throw FormatError(path, std::string("missing \"") + key + "\"");
    }
    return *found;
}

int64_t
integer(const Json& parent, const char* key, const std::string& path, int64_t min, int64_t max) {
    const Json& value = member(parent, key, path);
    const std::string where = path + "." + key;
    const std::string range = "must be an integer from " + std::to_string(min) + " to " + std::to_string(max);
    // nlohmann holds non-negative integers as unsigned, so they are range-checked before any
    // signed cast. Casting 2^63 to int64 first would make it negative, and it could then pass a
    // wide range.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        // Once number is at most max, the cast cannot wrap. The lower test still refuses e.g. a
        // width of 0 against a minimum of 1.
        if (number > static_cast<uint64_t>(max) || static_cast<int64_t>(number) < min) {
            throw FormatError(where, range);
        }
        return static_cast<int64_t>(number);
    }
    // Floating values, even 1.0, fail here, as do numbers too large for 64 bits, which the parser
    // stores as doubles.
    if (!value.is_number_integer()) {
        throw FormatError(where, range);
    }
    const int64_t number = value.get<int64_t>();
    if (number < min || number > max) {
        throw FormatError(where, range);
    }
    return number;
}

int64_t
optionalInteger(const Json& parent, const char* key, const std::string& path, int64_t min, int64_t max) {
    // An absent key reads as 0; a key that is present must pass the same range check.
    return parent.contains(key) ? integer(parent, key, path, min, max) : 0;
}

std::string
text(const Json& parent, const char* key, const std::string& path, size_t minLength, size_t maxLength) {
    const Json& value = member(parent, key, path);
    const std::string where = path + "." + key;
    if (!value.is_string()) {
        throw FormatError(where, "must be a string");
    }
    const std::string result = value.get<std::string>();
    // Lengths are bytes of the UTF-8 text, not characters.
    if (result.size() < minLength || result.size() > maxLength) {
        // Picks the wording of the limit: 3 to 3 gives "exactly 3", 0 to 63 gives "at most 63",
        // and 1 to 13 gives "1 to 13".
        const std::string count = minLength == maxLength ? "exactly " + std::to_string(maxLength)
                                  : minLength == 0
                                      ? "at most " + std::to_string(maxLength)
                                      : std::to_string(minLength) + " to " + std::to_string(maxLength);
        throw FormatError(where, "must have " + count + " characters");
    }
    return result;
}

int
hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The block exactly as written: white space between digits is allowed, nothing is checked or repaired.
std::vector<uint8_t>
hexBytes(const Json& parent, const std::string& path) {
    const std::string where = path + ".edid_hex";
    const std::string digits = text(parent, "edid_hex", path, 0, 4 * kMaxEdidBytes);
    std::vector<uint8_t> bytes;
    // Holds the first digit of a byte until its second arrives, and -1 between bytes. "0A F" gives
    // 0x0A and leaves F waiting, which the odd-count check refuses; "0 A" gives 0x0A.
    int high = -1;
    for (char c : digits) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        const int digit = hexDigit(c);
        if (digit < 0) {
            throw FormatError(where, "must hold only hexadecimal digits");
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) {
        throw FormatError(where, "must hold an even number of hexadecimal digits");
    }
    // text() allows an empty string, so a block with no digits is refused here.
    if (bytes.empty() || bytes.size() > kMaxEdidBytes) {
        throw FormatError(where, "must hold 1 to " + std::to_string(kMaxEdidBytes) + " bytes");
    }
    return bytes;
}

Rect
readRect(const Json& parent, const std::string& path) {
    const std::string where = path + ".rect";
    // readOutput checks width and height again against the mode's.
    const Json& value = object(member(parent, "rect", path), where, {"x", "y", "width", "height"});
    Rect rect;
    rect.x = static_cast<int32_t>(integer(value, "x", where, -kMaxCoordinate - 1, kMaxCoordinate));
    rect.y = static_cast<int32_t>(integer(value, "y", where, -kMaxCoordinate - 1, kMaxCoordinate));
    rect.width = static_cast<int32_t>(integer(value, "width", where, 1, kMaxPixels));
    rect.height = static_cast<int32_t>(integer(value, "height", where, 1, kMaxPixels));
    return rect;
}

Settings
readCurrentMode(const Json& parent, const std::string& path) {
    const std::string where = path + ".mode";
    const Json& value =
        object(member(parent, "mode", path), where, {"width", "height", "bpp", "hz", "orientation"});
    Settings settings;
    settings.width = static_cast<int32_t>(integer(value, "width", where, 1, kMaxPixels));
    settings.height = static_cast<int32_t>(integer(value, "height", where, 1, kMaxPixels));
    settings.bitsPerPixel = static_cast<int32_t>(integer(value, "bpp", where, 1, 64));
    // 0 is accepted, for a platform that does not know the rate.
    settings.frequency = static_cast<int32_t>(integer(value, "hz", where, 0, kMaxHz));
    settings.orientation = static_cast<int32_t>(integer(value, "orientation", where, 0, 3));
    return settings;
}

std::vector<ModeSize>
readModes(const Json& parent, const std::string& path) {
    // An absent list is not an error: the output then has no modes.
    if (!parent.contains("modes")) {
        return {};
    }
    const std::string where = path + ".modes";
    const Json& list = parent["modes"];
    if (!list.is_array() || list.size() > kMaxModes) {
        throw FormatError(where, "must be an array of at most " + std::to_string(kMaxModes) + " modes");
    }
    std::vector<ModeSize> modes;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Json& value = object(list[i], at, {"width", "height", "hz"});
        // A braced list is evaluated left to right, so a bad mode reports its width before its
        // height and its hz.
        modes.push_back({static_cast<int32_t>(integer(value, "width", at, 1, kMaxPixels)),
                         static_cast<int32_t>(integer(value, "height", at, 1, kMaxPixels)),
                         static_cast<int32_t>(integer(value, "hz", at, 0, kMaxHz))});
    }
    return modes;
}

std::vector<uint8_t>
builtEdid(const Json& parent, const std::string& path, const Settings& current) {
    const std::string where = path + ".edid";
    const Json& value = object(member(parent, "edid", path), where,
                               {"manufacturer", "product", "serial", "width_mm", "height_mm", "name"});
    EdidDescription description;
    // text() checks only the length here. edidDescriptionProblem below checks that the letters are
    // A to Z, and it also checks that the name is printable ASCII.
    description.manufacturer = text(value, "manufacturer", where, 3, 3);
    description.product = static_cast<uint16_t>(integer(value, "product", where, 0, 0xFFFF));
    description.serial = static_cast<uint32_t>(integer(value, "serial", where, 0, 0xFFFFFFFF));
    description.widthMm =
        static_cast<uint16_t>(optionalInteger(value, "width_mm", where, 0, kMaxImageSizeMm));
    description.heightMm =
        static_cast<uint16_t>(optionalInteger(value, "height_mm", where, 0, kMaxImageSizeMm));
    description.name = text(value, "name", where, 1, 13);
    // The native timing comes from the current mode through unturnedMode. The uint16 casts cannot
    // wrap, because sizes are at most 16,384 and rates at most 1,000.
    const ModeSize native = unturnedMode(current);
    description.nativeWidth = static_cast<uint16_t>(native.width);
    description.nativeHeight = static_cast<uint16_t>(native.height);
    description.nativeHz = static_cast<uint16_t>(native.frequency);
    const std::string problem = edidDescriptionProblem(description);
    if (!problem.empty()) {
        throw FormatError(where, problem);
    }
    return buildEdidBlock(description);
}

SimulatedOutput
readOutput(const Json& value, const std::string& path) {
    // Only the key check is wanted; the returned reference is dropped.
    object(value, path, {"device", "friendly", "target", "rect", "mode", "modes", "edid", "edid_hex"});
    SimulatedOutput result;
    result.output.device = text(value, "device", path, 1, kMaxDeviceName);
    result.output.targetId = static_cast<uint32_t>(integer(value, "target", path, 0, 0xFFFFFFFF));
    result.output.rect = readRect(value, path);
    result.settings = readCurrentMode(value, path);
    // The desktop rectangle carries the turned size: a mode of 1440 x 2560 needs a rect of width
    // 1440 and height 2560.
    if (result.output.rect.width != result.settings.width ||
        result.output.rect.height != result.settings.height) {
        throw FormatError(path + ".rect", "width and height must be those of the mode");
    }
    result.modes = readModes(value, path);
    // Only one source of EDID bytes is allowed. With neither, edid stays empty, and the output has
    // no EDID.
    if (value.contains("edid") && value.contains("edid_hex")) {
        throw FormatError(path, "give either \"edid\" or \"edid_hex\", not both");
    }
    if (value.contains("edid")) {
        result.edid = builtEdid(value, path, result.settings);
    } else if (value.contains("edid_hex")) {
        result.edid = hexBytes(value, path);
    }
    // An explicit "friendly" may be empty. Without one, the name comes from the EDID's
    // monitor-name descriptor. It is empty when no EDID was given or when the block fails the
    // header and checksum test in edidMonitorName.
    result.output.friendlyName = value.contains("friendly")
                                     ? text(value, "friendly", path, 0, kMaxFriendlyName)
                                     : edidMonitorName(result.edid);
    return result;
}

std::vector<SimulatedOutput>
readOutputs(const Json& document) {
    // Only "outputs" is allowed at the top level. Its errors name "document" for the object and
    // "outputs" for the list.
    object(document, "document", {"outputs"});
    const Json& list = member(document, "outputs", "document");
    if (!list.is_array() || list.size() > kMaxOutputs) {
        throw FormatError("outputs",
                          "must be an array of at most " + std::to_string(kMaxOutputs) + " outputs");
    }
    std::vector<SimulatedOutput> outputs;
    std::set<std::string> devices;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string path = "outputs[" + std::to_string(i) + "]";
        // Each output is read and kept before its device name is checked. The second use of a name
        // is the one reported, under its own index.
        outputs.push_back(readOutput(list[i], path));
        if (!devices.insert(outputs.back().output.device).second) {
            throw FormatError(path + ".device", "\"" + outputs.back().output.device + "\" is listed twice");
        }
    }
    return outputs;
}

} // namespace

DisplaySetRead
parseDisplaySet(std::string_view jsonText) {
    DisplaySetRead result;
    Json document;
    // Two try blocks keep JSON syntax errors apart from FormatError; no other exception is caught.
    try {
        document = Json::parse(jsonText.begin(), jsonText.end());
    } catch (const Json::exception& error) {
        // Syntax errors and numbers beyond a double. The library's text starts with its own
        // tag in brackets; keep what follows it.
        std::string what = error.what();
        // The tag in brackets, such as "[json.exception.parse_error.101] ", is cut off. Without a
        // closing "] ", the whole text is kept.
        const size_t tagEnd = what.find("] ");
        result.error = "not valid JSON: " + (tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
        return result;
    }
    try {
        result.outputs = readOutputs(document);
    } catch (const FormatError& error) {
        // Outputs read before the failing one are dropped, so a failed read always gives an empty
        // set and an error text.
        result.outputs.clear();
        result.error = error.what();
    }
    return result;
}

DisplaySetRead
readDisplaySetFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // Returns an empty set and the error text, as parseDisplaySet does on failure.
        return {{}, "cannot open the file"};
    }
    // The buffer is one byte longer than the limit, so an over-size file shows itself as a full
    // buffer.
    std::string content(kMaxFileBytes + 1, '\0');
    file.read(content.data(), static_cast<std::streamsize>(content.size()));
    // A short file sets eof and fail but not bad, so only a hard read error stops here. gcount
    // then gives the bytes actually read.
    if (file.bad()) {
        return {{}, "cannot read the file"};
    }
    content.resize(static_cast<size_t>(file.gcount()));
    if (content.size() > kMaxFileBytes) {
        return {{}, "larger than " + std::to_string(kMaxFileBytes) + " bytes"};
    }
    return parseDisplaySet(content);
}

} // namespace platform::display
