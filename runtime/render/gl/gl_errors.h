/*
 * OpenGL errors: taken where a call can raise one, so a later check does not
 * blame the wrong step, and reported at debug level (ORVIX_LOG=debug).
 */
#pragma once

namespace orvix::render {

/* Takes every pending error of the current context and logs each as
 * "orvix: OpenGL error 0x<code> in <where>" at debug level. Returns how many there were. */
int reportGlErrors(const char* where);

} // namespace orvix::render
