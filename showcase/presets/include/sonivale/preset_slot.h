// Moving sounds between effect slots and a preset tree: saving a slot's state as a new preset and
// loading a preset into a slot, with the texts the browser shows when either cannot be done.
// Single-threaded, on the thread that owns the slot.
#pragma once

#include "sonivale/efx_effect_slot.h"
#include "sonivale/preset_blocks.h"
#include "sonivale/preset_tree.h"

#include <functional>
#include <string>

namespace sonivale {

inline constexpr char kMsgGroupMismatch[] =
    "The effect corresponding to the preset group you selected doesn't match the effect loaded in the slot "
    "you are trying to save\nSelect another preset group or effect in the tree view";
inline constexpr char kMsgInvalidPresetSelection[] = "Invalid selection\nPlease select a preset to load";
inline constexpr char kMsgSlotQueryFailed[] = "Error querying slot\nCancelling loading of the preset";
inline constexpr char kMsgPresetMismatch[] =
    "Error loading preset:\nThe preset you are trying to load is not designed for the type of effect "
    "currently loaded in the slot\nPlease select another preset or target slot";
inline constexpr char kMsgEffectLoadFailed[] = "Error loading effect\nCancelling loading of the preset";
inline constexpr char kMsgInvalidGroupParent[] =
    "Invalid selection:\n\tyou cannot create a Preset Group under this node.\nClick on an Effect or another "
    "Preset Group";
inline constexpr char kNewGroupName[] = "my_Preset_Group (edit me)";
// Failures the operations can meet beyond the ones above.
inline constexpr char kMsgSaveSlotQueryFailed[] = "Error querying slot\nCancelling saving of the slot state";
inline constexpr char kMsgSaveEmptySlot[] =
    "The slot holds no effect\nLoad an effect into the slot before saving its state";
inline constexpr char kMsgSaveReadFailed[] =
    "Error reading the slot's parameters\nCancelling saving of the slot state";
inline constexpr char kMsgPresetTooShort[] =
    "Error loading preset:\nThe preset's data block is shorter than its effect needs";
inline constexpr char kMsgPresetWriteFailed[] =
    "Error loading preset:\nThe slot refused a value of the preset (see the console)";

struct PresetOutcome {
    bool ok = false;
    std::string message; // the message box text when not ok
    ChunkNode* node = nullptr;
};

// The name a saved preset of the type gets.
const char* DefaultPresetName(EffectType type);

// Appends a preset holding the slot's current sound. `selection` (may be null) chooses the parent:
// a preset group of the same effect, beside a selected preset of the same effect, else the file's
// entry for the effect (added with the table's values when missing). Clears the slot's log.
PresetOutcome SaveSlotState(ChunkNode& root, ChunkNode* selection, EFX_EffectSlot* slot);

// Loads the effect type into the slot when it holds another one (the program goes through its UI
// bridge); true on success.
using EffectLoader = std::function<bool(EffectType)>;

// Writes the selected preset into the slot with the slot's setters in block order. When the slot holds
// another effect type, loads the preset's type first if `loadEffectIfNeeded`, else refuses and changes
// nothing. A null `loadEffect` loads through the slot itself.
PresetOutcome LoadPresetIntoSlot(const ChunkNode* selection,
                                 EFX_EffectSlot* slot,
                                 bool loadEffectIfNeeded,
                                 const EffectLoader& loadEffect = nullptr);

// Appends a preset group under an effect or a preset group.
PresetOutcome CreatePresetGroup(ChunkNode* selection);

// Reads every parameter of the type from the slot, in table order.
bool ReadSlotValues(EFX_EffectSlot& slot, EffectType type, EffectValues& values);

} // namespace sonivale
