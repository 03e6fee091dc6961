// Save-slot-state, load-preset-into-slot and preset groups.
#include "sonivale/preset_slot.h"

#include "sonivale/preset_effects.h"

namespace sonivale {
namespace {

// True only when the node, or the nearest ancestor of kind Effect, has this guid; a node with no
// Effect above it never matches.
bool
SameEffect(const ChunkNode* node, const Guid& guid) {
    const ChunkNode* effect = EffectAncestor(node);
    return effect != nullptr && effect->guid == guid;
}

// Searches only the direct children of root and returns the first Effect child with the same guid.
// When there is none, a new effect node built from info is appended at the end of root's children,
// so saving into a tree that lacks this effect creates its entry there.
ChunkNode&
EffectEntry(ChunkNode& root, const PresetEffectInfo& info) {
    for (const auto& child : root.Children()) {
        if (child->Kind() == ChunkKind::Effect && child->guid == info.guid) {
            return *child;
        }
    }
    return root.AppendChild(NewEffectNode(info));
}

// Values are paired with the effect type's params table by position, and the loop stops at
// whichever list is shorter. For example, 31 params with 30 values sets 30 of them and leaves the
// last slot parameter as it was; extra values are ignored.
bool
WriteSlotValues(EFX_EffectSlot& slot, EffectType type, const EffectValues& values) {
    const EffectTypeInfo* info = FindEffectType(static_cast<int>(type));
    bool ok = true;
    for (std::size_t i = 0; i < info->params.size() && i < values.size(); ++i) {
        // Every value is tried, as each setter stands alone; the first refusal decides the outcome.
        ok = slot.SetParameter(info->params[i], values[i]) && ok;
    }
    return ok;
}

} // namespace

// Gives the name a newly saved preset receives. Empty and any value not listed give an empty
// string; every result is a string literal, so the pointer stays valid for the whole program.
const char*
DefaultPresetName(EffectType type) {
    switch (type) {
    case EffectType::EAXReverb:
        return "my_EAX_Reverb_Preset (edit me)";
    case EffectType::Reverb:
        return "my_Reverb_Preset (edit me)";
    case EffectType::Compressor:
        return "my_AGC_Preset (edit me)";
    case EffectType::Autowah:
        return "my_Autowah_Preset (edit me)";
    case EffectType::Chorus:
        return "my_Chorus_Preset (edit me)";
    case EffectType::Distortion:
        return "my_Distortion_Preset (edit me)";
    case EffectType::Echo:
        return "my_Echo_Preset (edit me)";
    case EffectType::Equalizer:
        return "my_Equalizer_Preset (edit me)";
    case EffectType::Flanger:
        return "my_Flanger_Preset (edit me)";
    case EffectType::VocalMorpher:
        return "my_Vocal_Morpher_Preset (edit me)";
    case EffectType::PitchShifter:
        return "my_Pitch_Shifter_Preset (edit me)";
    case EffectType::RingModulator:
        return "my_Ring_Modulator_Preset (edit me)";
    case EffectType::FrequencyShifter:
        return "my_Frequency_Shifter_Preset (edit me)";
    case EffectType::Empty:
        break;
    }
    return "";
}

// Values are first resized to the param count with default entries, then filled from the slot in
// table order. The first failed get returns false, leaving the entries not yet read at their
// defaults. An unknown type returns false before values is touched.
bool
ReadSlotValues(EFX_EffectSlot& slot, EffectType type, EffectValues& values) {
    const EffectTypeInfo* info = FindEffectType(static_cast<int>(type));
    if (info == nullptr) {
        return false;
    }
    values.assign(info->params.size(), ParamValue{});
    for (std::size_t i = 0; i < info->params.size(); ++i) {
        if (!slot.GetParameter(info->params[i], values[i])) {
            return false;
        }
    }
    return true;
}

// The checks run in this order: the slot reports its effect, that effect has preset info, the
// selection's effect matches, and the values can be read. The tree is changed only after all of
// them pass, so any failure leaves root as it was. A selected group receives the preset at its
// end, a selected preset gets it as its next sibling, and anything else puts it at the end of the
// effect's top-level entry.
PresetOutcome
SaveSlotState(ChunkNode& root, ChunkNode* selection, EFX_EffectSlot* slot) {
    PresetOutcome outcome;
    EffectType type = EffectType::Empty;
    if (slot == nullptr || !slot->GetEffect(type)) {
        outcome.message = kMsgSaveSlotQueryFailed;
        return outcome;
    }
    const PresetEffectInfo* info = FindPresetEffect(type);
    if (info == nullptr) {
        outcome.message = kMsgSaveEmptySlot;
        return outcome;
    }
    // A selected group or preset must belong to the slot's effect: a preset filed under another
    // effect could never be loaded as what it is.
    ChunkNode* parent = nullptr;
    const ChunkNode* after = nullptr;
    // Any other selection, such as an Effect node, the File node or a preset with no parent,
    // leaves parent null. Such a selection is not checked against the slot's effect, and the
    // preset goes to the matching effect entry found in root.
    if (selection != nullptr && selection->Kind() == ChunkKind::Group) {
        parent = selection;
    } else if (selection != nullptr && selection->Kind() == ChunkKind::Preset &&
               selection->Parent() != nullptr) {
        parent = selection->Parent();
        after = selection;
    }
    // SameEffect climbs from parent, so a group nested at any depth under the matching effect is
    // accepted.
    if (parent != nullptr && !SameEffect(parent, info->guid)) {
        outcome.message = kMsgGroupMismatch;
        return outcome;
    }
    EffectValues values;
    if (!ReadSlotValues(*slot, type, values)) {
        outcome.message = kMsgSaveReadFailed;
        return outcome;
    }
    // The entry is looked up or created only after the read succeeded, so a failed save never adds
    // an empty effect entry.
    if (parent == nullptr) {
        parent = &EffectEntry(root, *info);
    }
    auto preset = std::make_unique<ChunkNode>(ChunkKind::Preset);
    // WidenName also cuts the name to kMaxNameLength characters.
    preset->SetName(WidenName(DefaultPresetName(type)));
    preset->data = EncodePresetBlock(type, values);
    // The returned pointer is to the heap node owned by parent; a later insertion that grows the
    // children vector moves only the unique_ptrs, so the node itself stays put.
    outcome.node = after != nullptr ? &parent->InsertChildAfter(after, std::move(preset))
                                    : &parent->AppendChild(std::move(preset));
    slot->ClearMessage();
    outcome.ok = true;
    return outcome;
}

// The checks run in this order: the selection is a preset, the slot reports its effect, the
// preset's effect is known, the block decodes, and the types match or the effect is loaded. Only
// the last two steps change the slot, so every earlier refusal leaves it as it was. When
// loadEffect is non-empty it is used in place of slot->LoadEffect.
PresetOutcome
LoadPresetIntoSlot(const ChunkNode* selection,
                   EFX_EffectSlot* slot,
                   bool loadEffectIfNeeded,
                   const EffectLoader& loadEffect) {
    PresetOutcome outcome;
    if (selection == nullptr || selection->Kind() != ChunkKind::Preset) {
        outcome.message = kMsgInvalidPresetSelection;
        return outcome;
    }
    const ChunkNode* effect = EffectAncestor(selection);
    // A preset of an unknown effect matches no slot and cannot be loaded as an effect.
    const std::optional<EffectType> presetType =
        effect == nullptr ? std::nullopt : EffectTypeOfGuid(effect->guid);
    EffectType slotType = EffectType::Empty;
    // A slot that fails to report its effect has its message cleared before the failure is
    // returned.
    if (slot == nullptr || !slot->GetEffect(slotType)) {
        if (slot != nullptr) {
            slot->ClearMessage();
        }
        outcome.message = kMsgSlotQueryFailed;
        return outcome;
    }
    // A preset under an unknown or missing effect is reported as a failed load when loading was
    // asked for, and as a mismatch otherwise.
    if (!presetType) {
        outcome.message = loadEffectIfNeeded ? kMsgEffectLoadFailed : kMsgPresetMismatch;
        return outcome;
    }
    // Read once into a plain value: GCC 12 at -O3 takes later reads of the optional for reads of
    // an empty one (-Werror=maybe-uninitialized).
    const EffectType type = *presetType;
    EffectValues values;
    // Decoding comes before the type comparison, so a block that is too short is refused before
    // any effect is loaded into the slot.
    if (!DecodePresetBlock(type, selection->data, values)) {
        outcome.message = kMsgPresetTooShort;
        return outcome;
    }
    if (type != slotType) {
        if (!loadEffectIfNeeded) {
            outcome.message = kMsgPresetMismatch;
            return outcome;
        }
        // Example: a slot holding Chorus, an Echo preset and loadEffectIfNeeded set means Echo is
        // loaded through loadEffect, or through the slot if no callable was given, and the values
        // are then written.
        if (!(loadEffect ? loadEffect(type) : slot->LoadEffect(type))) {
            outcome.message = kMsgEffectLoadFailed;
            return outcome;
        }
    }
    // When the effect was loaded just above and this write fails, the slot keeps the newly loaded
    // effect.
    if (!WriteSlotValues(*slot, type, values)) {
        outcome.message = kMsgPresetWriteFailed;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

// Only Effect or Group selections are accepted, so groups may nest inside groups. Each call
// appends a new group named kNewGroupName at the end of the selection's children, without checking
// for names already in use.
PresetOutcome
CreatePresetGroup(ChunkNode* selection) {
    PresetOutcome outcome;
    if (selection == nullptr ||
        (selection->Kind() != ChunkKind::Effect && selection->Kind() != ChunkKind::Group)) {
        outcome.message = kMsgInvalidGroupParent;
        return outcome;
    }
    auto group = std::make_unique<ChunkNode>(ChunkKind::Group);
    group->SetName(WidenName(kNewGroupName));
    outcome.node = &selection->AppendChild(std::move(group));
    outcome.ok = true;
    return outcome;
}

} // namespace sonivale
