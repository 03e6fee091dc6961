/*
 * Turns the JSON payloads of headset lines into the exported structures with nlohmann::json. Each
 * parser parses the whole text first, then reads required keys with at() and optional ones after
 * contains(), so a missing key or a wrong type throws out of the parser. Integers go through one
 * conversion that truncates fractions and keeps 32 bits. IMU quaternion components arrive as
 * strings that hold a double's bit pattern.
 */
#include "payload_parsing.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace tethra {

namespace {

using nlohmann::json;

// A JSON number as a 32-bit value. Integers wrap like a C conversion; a fraction is cut off;
// anything a 32-bit value cannot hold is refused rather than converted with undefined results.
int64_t
numberAsInteger(const json& value, const char* what) {
    if (value.is_number_unsigned())
        return static_cast<int64_t>(value.get<uint64_t>());
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The bounds exclude ±2^32 itself. NaN fails both comparisons, so it is refused as out of
        // range.
        if (!(d > -4294967296.0 && d < 4294967296.0))
            throw std::out_of_range(std::string(what) + ": number out of range");
        // The cast truncates towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<int64_t>(d);
    }
    // Strings, booleans, null, arrays and objects are refused, and the message names the type
    // found.
    throw std::invalid_argument(std::string(what) + ": type must be number, but is " + value.type_name());
}

int
toInt(const json& value, const char* what) {
    return static_cast<int>(numberAsInteger(value, what));
}

unsigned
toUnsigned(const json& value, const char* what) {
    return static_cast<unsigned>(numberAsInteger(value, what));
}

// A quaternion component: the decimal, "0x" hexadecimal or "0" octal image of a double's bits.
double
bitImageToDouble(const json& value) {
    // get_ref throws when the component is not a JSON string.
    const std::string& text = value.get_ref<const std::string&>();
    // Base 0 lets strtoull choose decimal, "0x" hexadecimal or leading-zero octal. Text with no
    // digits gives 0, the bits of +0.0.
    const uint64_t bits = std::strtoull(text.c_str(), nullptr, 0);
    double result;
    static_assert(sizeof result == sizeof bits);
    // The bits move unchanged into the double: "0x3FF0000000000000" gives 1.0.
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

Tethra::Orientation
orientationCode(const std::string& text) {
    if (text == "landscape")
        return Tethra::OrientationLandscape;
    if (text == "landscape-flipped")
        return Tethra::OrientationLandscapeFlipped;
    if (text == "portrait")
        return Tethra::OrientationPortrait;
    if (text == "portrait-flipped")
        return Tethra::OrientationPortraitFlipped;
    // Any other text, including a different case, maps to unknown instead of failing.
    return Tethra::OrientationUnknown;
}

// Keys that are present are read with their type; absent keys leave the field as it was.
void
readPanel(const json& root, const char* key, Tethra::Panel& panel) {
    const auto found = root.find(key);
    // A missing or non-object panel leaves every field except orientation untouched.
    if (found == root.end() || !found->is_object()) {
        panel.orientation = Tethra::OrientationUnknown;
        return;
    }
    const json& object = *found;
    // get<std::string> throws when a present key holds another type; fields read before it keep
    // their new values.
    if (object.contains("id"))
        panel.id = object["id"].get<std::string>();
    if (object.contains("sn"))
        panel.sn = toInt(object["sn"], "sn");
    if (object.contains("dpsn"))
        panel.dpsn = object["dpsn"].get<std::string>();
    if (object.contains("manufacturer_id"))
        panel.manufacturer_id = object["manufacturer_id"].get<std::string>();
    if (object.contains("product_id"))
        panel.product_id = object["product_id"].get<std::string>();
    // Unlike the other keys, an absent orientation resets the field to unknown.
    panel.orientation = object.contains("orientation")
                            ? orientationCode(object["orientation"].get<std::string>())
                            : Tethra::OrientationUnknown;
}

} // namespace

void
ParsePanelIpd(std::string_view text, Tethra::Ipd& out) {
    const json root = json::parse(text.begin(), text.end());
    out.left = toInt(root.at("left_panel").at("ipd"), "left_panel.ipd");
    out.right = toInt(root.at("right_panel").at("ipd"), "right_panel.ipd");
    // Reset before the optional read, so a reply without "focus" gives -1.
    out.focus = -1;
    if (root.contains("focus"))
        out.focus = toInt(root["focus"].at("ipd"), "focus.ipd");
}

void
ParseIdent(std::string_view text, Tethra::Ident& out) {
    const json root = json::parse(text.begin(), text.end());
    out.sn = root.at("sn").get<std::string>();
    // sn is read first, so a missing sn throws before either panel is touched.
    readPanel(root, "left_panel", out.left);
    readPanel(root, "right_panel", out.right);
}

ImuSample
ParseImuSample(std::string_view text) {
    const json root = json::parse(text.begin(), text.end());
    const json& data = root.at("data");
    ImuSample sample;
    sample.w = bitImageToDouble(data.at("w"));
    sample.x = bitImageToDouble(data.at("x"));
    sample.y = bitImageToDouble(data.at("y"));
    sample.z = bitImageToDouble(data.at("z"));
    // A present value takes the same conversion: the integer 4294967296 wraps to 0, but the float
    // 4294967296.0 is refused.
    sample.seq = data.contains("seq") ? toUnsigned(data["seq"], "seq") : 0;
    sample.t = data.contains("t") ? toUnsigned(data["t"], "t") : 0;
    return sample;
}

} // namespace tethra
