// Fuzz target for the scene that sonivale-render reads: any text is a scene or an error text.
#include "scene.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sonivale::Scene scene;
    std::string error;
    if (!sonivale::ParseScene(text, "/scenes", scene, error) && error.empty()) {
        __builtin_trap();
    }
    return 0;
}
