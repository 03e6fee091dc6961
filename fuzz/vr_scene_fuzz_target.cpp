// Fuzz target for the simulated VR runtime's scene file: any text is a scene or a SceneError,
// and the poses of an accepted scene can be computed.
#include "scene.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const vrsim::Scene scene = vrsim::parseScene(text);
        for (const auto& device : scene.devices) {
            if (device) {
                vrsim::poseAt(*device, 0.0);
                vrsim::poseAt(*device, 12.5);
            }
        }
    } catch (const vrsim::SceneError&) {
    }
    return 0;
}
