/*
 * Test helper: makes a simulated display set, given as JSON, the process's
 * displays for the rest of a test.
 */
#pragma once

#include "display.h"
#include "simulated_displays.h"

#include <gtest/gtest.h>

inline void
installDisplays(const std::string& json) {
    auto read = platform::display::parseDisplaySet(json);
    ASSERT_EQ(read.error, "");
    platform::display::replaceActiveBackend(
        std::make_unique<platform::display::SimulatedDisplays>(std::move(read.outputs)));
}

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
