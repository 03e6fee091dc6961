/*
 * The direct-mode switch: whether the headset's panels are driven by the
 * graphics driver instead of the desktop, and the driver that does it (the
 * library named in ORVIX_DMDRIVER). Without a driver direct mode stays off.
 */
#pragma once

#include "directmode/direct_mode_driver.h"

namespace orvix {

/* Whether direct mode is active. */
bool directModeActive();

/* Settles the direct-mode flag as registry initialisation needs it: copies the
 * flag into the render switches' text-off, and on the first call of the process
 * asks the driver for direct-mode displays (active when it has some). */
bool settleDirectMode();

/* Asks the driver to enable (or disable) direct mode for the headset's vendor. Enabling makes
 * direct mode active exactly when the call succeeds; a successful disable makes it inactive.
 * False without a driver. */
bool switchDirectMode(bool enable);

/* Enumerates the direct-mode displays as registry initialisation does in direct mode; the
 * list is only read, the registry names the panels itself. */
void enumerateDirectModeDisplays();

} // namespace orvix
