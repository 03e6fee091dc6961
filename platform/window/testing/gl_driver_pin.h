/*
 * Test support: keeps the GL driver loaded for the rest of the process. The
 * GLX library unloads the driver when its last display connection closes, and
 * LeakSanitizer then counts the driver's own bookkeeping, whose roots went
 * with the driver, as leaks. One connection that stays open (and reachable)
 * prevents that.
 */
#pragma once

namespace platform::window::testing {

/* Opens that connection on the first call ($DISPLAY); later calls do nothing. */
void pinGlDriver();

} // namespace platform::window::testing
