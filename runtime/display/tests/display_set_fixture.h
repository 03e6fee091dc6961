/*
 * Test helper: makes a simulated display set, given as JSON, the process's
 * displays for the rest of a test.
 */
#pragma once

#include "display.h"
#include "simulated_displays.h"

#include "display_set_json.h"

#include <gtest/gtest.h>

inline void
installDisplays(const std::string& json) {
    auto read = platform::display::parseDisplaySet(json);
    ASSERT_EQ(read.error, "");
    platform::display::replaceActiveBackend(
        std::make_unique<platform::display::SimulatedDisplays>(std::move(read.outputs)));
}
