// Fuzz target for the chaperone file scan: any text gives a scan or a ChaperoneError, and the
// corners of a scan can be placed.
#include "chaperone_scan.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const orvixt::ChaperoneScan scan = orvixt::scanChaperone(text);
        orvixt::placeCorners(scan.corners, scan.standing, scan.yaw.value_or(0.0f), orvixt::Vec3{});
    } catch (const orvixt::ChaperoneError&) {
    }
    return 0;
}
