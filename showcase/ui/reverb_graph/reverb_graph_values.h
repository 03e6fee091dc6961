// The 14 values the reverb graph draws, read from a slot holding an EAX reverb or a reverb.
#pragma once

#include "reverb_graph/reverb_response.h"

#include "sonivale/effect_params.h"

namespace sonivale {

class EFX_EffectSlot;

// Reads the slot's reverb values with the preset files' conversions (gains to millibels). The reverb,
// which has no LF values and no reference frequencies, gives room LF 0, LF ratio 1, HF reference 5000
// and LF reference 250. False when the type is not a reverb or a getter fails.
bool ReadReverbGraphValues(EFX_EffectSlot& slot, EffectType type, ReverbGraphValues& values);

} // namespace sonivale
