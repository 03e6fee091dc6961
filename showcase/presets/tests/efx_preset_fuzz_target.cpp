// Fuzz target for the effect file reader: any bytes are read; nothing may crash, hang or read out of
// bounds. A tree read in full must write back to bytes that read again into the same image, and
// every preset block is decoded as its effect's layout.
#include "sonivale/preset_blocks.h"
#include "sonivale/preset_effects.h"
#include "sonivale/preset_file.h"

#include <cstdint>
#include <vector>

namespace {

void
DecodeEveryPreset(const sonivale::ChunkNode& node) {
    if (node.Kind() == sonivale::ChunkKind::Preset) {
        const sonivale::ChunkNode* effect = sonivale::EffectAncestor(&node);
        const auto type = effect == nullptr ? std::nullopt : sonivale::EffectTypeOfGuid(effect->guid);
        sonivale::EffectValues values;
        if (type) {
            sonivale::DecodePresetBlock(*type, node.data, values);
        }
    }
    for (const auto& child : node.Children()) {
        DecodeEveryPreset(*child);
    }
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sonivale::PresetReadResult read = sonivale::ReadPresetBytes(std::span(data, size));
    if (read.root == nullptr) {
        __builtin_trap();
    }
    DecodeEveryPreset(*read.root);
    const std::vector<std::uint8_t> written = sonivale::WritePresetBytes(*read.root);
    if (read.complete) {
        const sonivale::PresetReadResult again = sonivale::ReadPresetBytes(written);
        if (!again.complete || sonivale::WritePresetBytes(*again.root) != written) {
            __builtin_trap();
        }
    }
    return 0;
}
