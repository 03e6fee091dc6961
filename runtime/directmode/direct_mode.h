/*
 * The direct-mode switch the registry reads: whether the headset's panels are
 * driven by the graphics driver instead of the desktop.
 */
#pragma once

namespace orvix {

/* Whether direct mode is active. */
bool directModeActive();

/* Settles the direct-mode flag as registry initialisation needs it: copies the
 * flag into the render switches' text-off, and on the first call of the process
 * asks the driver for direct-mode displays (active when it has some). */
bool settleDirectMode();

} // namespace orvix
