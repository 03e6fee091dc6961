// Fuzz target for the simulated display set file: any text is either a set of outputs or an
// error text with no outputs, and every output it accepts can be served by the simulated backend.
#include "simulated_displays.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::display::DisplaySetRead read = platform::display::parseDisplaySet(text);
    if (!read.error.empty()) {
        if (!read.outputs.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    platform::display::SimulatedDisplays displays(std::move(read.outputs));
    for (const auto& output : displays.outputs()) {
        displays.edid(output.device);
        if (const auto settings = displays.currentSettings(output.device)) {
            displays.apply(output.device, *settings);
        }
    }
    displays.primaryDevice();
    return 0;
}
