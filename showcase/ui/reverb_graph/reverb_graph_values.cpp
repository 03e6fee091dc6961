// Slot to graph values.
#include "reverb_graph/reverb_graph_values.h"

#include "sonivale/efx_effect_slot.h"
#include "sonivale/preset_blocks.h"

namespace sonivale {
namespace {

// The getters are chained with &&, so the first one that fails stops the rest. Some of them write
// straight into `v`, which can leave it partly filled on failure.
bool
ReadEaxReverb(EFX_EffectSlot& slot, ReverbGraphValues& v) {
    float room, roomHF, roomLF, reflections, reverb, air;
    bool limit = false;
    const bool ok =
        slot.GetEAXReverbGain(room) && slot.GetEAXReverbGainHF(roomHF) && slot.GetEAXReverbGainLF(roomLF) &&
        slot.GetEAXReverbDecayTime(v.decayTime) && slot.GetEAXReverbDecayHFRatio(v.decayHFRatio) &&
        slot.GetEAXReverbDecayLFRatio(v.decayLFRatio) && slot.GetEAXReverbReflectionsGain(reflections) &&
        slot.GetEAXReverbReflectionsDelay(v.reflectionsDelay) && slot.GetEAXReverbLateReverbGain(reverb) &&
        slot.GetEAXReverbLateReverbDelay(v.reverbDelay) && slot.GetEAXReverbAirAbsorptionGainHF(air) &&
        slot.GetEAXReverbHFReference(v.hfReference) && slot.GetEAXReverbLFReference(v.lfReference) &&
        slot.GetEAXReverbDecayHFLimit(limit);
    if (!ok) {
        return false;
    }
    // Gains become whole millibels, using the flag true for the EAX reverb (false in ReadReverb).
    // Air absorption alone is kept as a float.
    v.room = GainToMillibels(room, true);
    v.roomHF = GainToMillibels(roomHF, true);
    v.roomLF = GainToMillibels(roomLF, true);
    v.reflections = GainToMillibels(reflections, true);
    v.reverb = GainToMillibels(reverb, true);
    v.airAbsorptionHF = GainToFloatMillibels(air, true);
    // The bool limit is stored as 0 or 1.
    v.decayHFLimit = limit ? 1 : 0;
    return true;
}

bool
ReadReverb(EFX_EffectSlot& slot, ReverbGraphValues& v) {
    float room, roomHF, reflections, reverb, air;
    bool limit = false;
    const bool ok = slot.GetReverbGain(room) && slot.GetReverbGainHF(roomHF) &&
                    slot.GetReverbDecayTime(v.decayTime) && slot.GetReverbDecayHFRatio(v.decayHFRatio) &&
                    slot.GetReverbReflectionsGain(reflections) &&
                    slot.GetReverbReflectionsDelay(v.reflectionsDelay) &&
                    slot.GetReverbLateReverbGain(reverb) && slot.GetReverbLateReverbDelay(v.reverbDelay) &&
                    slot.GetReverbAirAbsorptionGainHF(air) && slot.GetReverbDecayHFLimit(limit);
    if (!ok) {
        return false;
    }
    v.room = GainToMillibels(room, false);
    v.roomHF = GainToMillibels(roomHF, false);
    // The standard reverb has no LF gain, LF ratio or reference frequencies. It gets room LF 0 mB,
    // ratio 1, and fixed references of 5000 Hz and 250 Hz, so the graph still draws both planes.
    v.roomLF = 0;
    v.decayLFRatio = 1.0f;
    v.reflections = GainToMillibels(reflections, false);
    v.reverb = GainToMillibels(reverb, false);
    v.airAbsorptionHF = GainToFloatMillibels(air, false);
    v.hfReference = 5000.0f;
    v.lfReference = 250.0f;
    v.decayHFLimit = limit ? 1 : 0;
    return true;
}

} // namespace

bool
ReadReverbGraphValues(EFX_EffectSlot& slot, EffectType type, ReverbGraphValues& values) {
    // Values are read into a local and copied out only on success. On a failed getter or a
    // non-reverb type, the caller's values stay as they were.
    ReverbGraphValues read;
    const bool ok = type == EffectType::EAXReverb ? ReadEaxReverb(slot, read)
                    : type == EffectType::Reverb  ? ReadReverb(slot, read)
                                                  : false;
    if (ok) {
        values = read;
    }
    return ok;
}

} // namespace sonivale
