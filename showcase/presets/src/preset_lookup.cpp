// Preset lookup by path.
#include "sonivale/preset_lookup.h"

#include "sonivale/preset_effects.h"
#include "sonivale/preset_file.h"

namespace sonivale {

// Only a path ending on a 'pset' node counts, so a group or effect at the path is reported as no
// preset. The type comes from the GUID of the enclosing 'efct', and `preset.type` is set only once
// the block decodes.
bool
FindPresetValues(ChunkNode& root, const std::string& path, PresetValues& preset, std::string& error) {
    const ChunkNode* node = FindNodeByPath(root, path);
    if (node == nullptr || node->Kind() != ChunkKind::Preset) {
        error = "no preset '" + path + "'";
        return false;
    }
    const ChunkNode* effect = EffectAncestor(node);
    const std::optional<EffectType> type = EffectTypeOfGuid(effect->guid);
    if (!type || *type == EffectType::Empty) {
        error = "preset '" + path + "' belongs to an unknown effect";
        return false;
    }
    if (!DecodePresetBlock(*type, node->data, preset.values)) {
        error = "preset '" + path + "' has " + std::to_string(node->data.size()) +
                " bytes of data, its effect needs " + std::to_string(PresetBlockSize(*type));
        return false;
    }
    preset.type = *type;
    return true;
}

bool
LoadPresetValues(const std::string& file, const std::string& path, PresetValues& preset, std::string& error) {
    PresetReadResult read = ReadPresetFile(file);
    if (!read.complete) {
        // A null root means the file could not be opened or read, and that message already names
        // the path; otherwise the file name is put in front of the parse error.
        error = read.root == nullptr ? read.error : file + ": " + read.error;
        return false;
    }
    if (!FindPresetValues(*read.root, path, preset, error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

} // namespace sonivale
