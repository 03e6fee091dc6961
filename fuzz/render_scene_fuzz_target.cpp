// Fuzz target for the scene that sonivale-render reads: any text is a scene or an error text, and
// an accepted scene holds only what the renderer can pass on unchanged (integer parameters within
// their limits, file paths a C call reads whole).
#include "scene.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sonivale::Scene scene;
    std::string error;
    if (!sonivale::ParseScene(text, "/scenes", scene, error)) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    for (const sonivale::SceneSlot& slot : scene.slots) {
        for (const sonivale::SceneParam& param : slot.params) {
            const float value = static_cast<float>(param.value.i);
            if (param.param->form == sonivale::ParamForm::Int &&
                !(value >= param.param->minValue && value <= param.param->maxValue)) {
                __builtin_trap();
            }
        }
    }
    for (const sonivale::SceneSource& source : scene.sources) {
        if (source.file.find('\0') != std::string::npos) {
            __builtin_trap();
        }
    }
    return 0;
}
