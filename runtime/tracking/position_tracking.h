/*
 * Position tracking state shared with the headset object: whether the
 * position tracker has been started.
 */
#pragma once

namespace orvix {

bool positionTrackerInitialized();

} // namespace orvix
