// A preset found by its path of names and turned into EFX values, for programs that apply presets
// without the browser (the bank tool, the offline renderer).
#pragma once

#include "sonivale/preset_blocks.h"
#include "sonivale/preset_tree.h"

#include <string>

namespace sonivale {

struct PresetValues {
    EffectType type = EffectType::Empty;
    EffectValues values; // one per parameter of `type`, in table order
};

// Finds the preset at `path` (names from the effect down, joined by '/') and decodes its block.
// False with `error` set when there is no preset there, its effect is unknown or its block is short.
bool FindPresetValues(ChunkNode& root, const std::string& path, PresetValues& preset, std::string& error);
// Reads the file and does the same.
bool
LoadPresetValues(const std::string& file, const std::string& path, PresetValues& preset, std::string& error);

} // namespace sonivale
