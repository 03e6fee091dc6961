// Fuzz target for EDID base blocks as a display reports them: the platform's check and monitor
// name reader, and the runtime's reader of the fields that pair a display with a headset panel.
// Each input is read as it is and once more with its checksum byte repaired, so the fuzzer gets
// past the checksum into the descriptors.
#include "edid_block.h"
#include "edid_fields.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

void
readBlock(std::span<const std::uint8_t> bytes) {
    const bool valid = platform::display::isValidEdidBlock(bytes);
    const std::string name = platform::display::edidMonitorName(bytes);
    const auto fields = orvix::display::parseEdid(bytes);
    // Both readers accept the same blocks, and a name only comes from an accepted block.
    if (valid != fields.has_value() || (!valid && !name.empty()) || name.size() > 13) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readBlock({data, size});
    if (size < platform::display::kEdidBlockSize) {
        return 0;
    }
    std::vector<std::uint8_t> repaired(data, data + size);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < platform::display::kEdidBlockSize; ++i) {
        sum = static_cast<std::uint8_t>(sum + repaired[i]);
    }
    repaired[platform::display::kEdidBlockSize - 1] = static_cast<std::uint8_t>(0x100 - sum);
    readBlock(repaired);
    return 0;
}
