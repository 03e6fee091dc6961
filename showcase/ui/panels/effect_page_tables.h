// The control tables of the effect pages.
#pragma once

#include "panels/effect_pages.h"

#include <vector>

namespace sonivale {

// The controls of the page of effect type 1..13, in page order.
const std::vector<EffectControlSpec>& EffectPageControls(EffectType type);

} // namespace sonivale
