// The effect types a preset file knows: name, GUID, parameter count and preset block size of each,
// in the order a new file lists them, and the new file itself.
#pragma once

#include "sonivale/effect_params.h"
#include "sonivale/preset_tree.h"

#include <memory>
#include <optional>
#include <span>

namespace sonivale {

struct PresetEffectInfo {
    const char* name;
    Guid guid; // in the byte order of the file
    std::uint32_t paramCount;
    std::uint32_t dataSize;
    EffectType type;
};

// The name a new tree is shown under until it is saved.
inline constexpr char kUnsavedFileName[] = "(file not saved).efx";

// The 13 effect entries in the order of a new file.
std::span<const PresetEffectInfo> PresetEffects();
// The entry of an effect type; null for the empty effect.
const PresetEffectInfo* FindPresetEffect(EffectType type);
// The effect type of a GUID; the null GUID is the empty effect; nothing for an unknown GUID.
std::optional<EffectType> EffectTypeOfGuid(const Guid& guid);
// The GUID of an effect type (the null GUID for the empty effect).
Guid GuidOfEffectType(EffectType type);

// An 'efct' node with the entry's values (enum value 1) and no presets.
std::unique_ptr<ChunkNode> NewEffectNode(const PresetEffectInfo& info);
// A file root holding the 13 effect entries and no presets.
std::unique_ptr<ChunkNode> NewPresetTree();

} // namespace sonivale
