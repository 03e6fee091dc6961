/*
 * Test helper: display set files as JSON text, written the way other tools
 * write them.
 */
#pragma once

#include <initializer_list>
#include <string>

/* One output as the display set file writes it; edid is the text after "edid": or empty for none. */
inline std::string
outputJson(const std::string& device,
           const std::string& friendly,
           int x,
           int width,
           int height,
           int orientation,
           const std::string& edid,
           const std::string& modes = "") {
    std::string text = "{\"device\": \"" + device + "\", \"target\": 1, ";
    if (!friendly.empty()) {
        text += "\"friendly\": \"" + friendly + "\", ";
    }
    text += "\"rect\": {\"x\": " + std::to_string(x) + ", \"y\": 0, \"width\": " + std::to_string(width) +
            ", \"height\": " + std::to_string(height) + "}, ";
    text += "\"mode\": {\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
            ", \"bpp\": 32, \"hz\": 60, \"orientation\": " + std::to_string(orientation) + "}";
    if (!modes.empty()) {
        text += ", \"modes\": " + modes;
    }
    if (!edid.empty()) {
        text += ", \"edid\": " + edid;
    }
    return text + "}";
}

/* EDID fields of a display set file for a monitor name and serial number. */
inline std::string
edidJson(const std::string& name, unsigned serial, unsigned heightMm = 121) {
    return "{\"manufacturer\": \"QRV\", \"product\": 4097, \"serial\": " + std::to_string(serial) +
           ", \"width_mm\": 68, \"height_mm\": " + std::to_string(heightMm) + ", \"name\": \"" + name + "\"}";
}

inline std::string
displaySet(std::initializer_list<std::string> outputs) {
    std::string text = "{\"outputs\": [";
    bool first = true;
    for (const auto& output : outputs) {
        text += (first ? "" : ", ") + output;
        first = false;
    }
    return text + "]}";
}
