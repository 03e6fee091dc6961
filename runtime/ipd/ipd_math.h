/*
 * Conversions of the raw IPD encoder values, in 32-bit floats, and the panel
 * frame-rate command text.
 */
#pragma once

#include <string>

namespace orvix {

/* 0.0277 + 1.3376623e-6 * (raw - 1300) */
float ipdMetres(int raw);
/* 27.7 + 0.0013376623 * (raw - 1300) */
float ipdMillimetres(int raw);
/* (mm - 32.5) * -0.007934 */
float leftScreenPos(int raw);
/* (mm - 32.5) * 0.007934 */
float rightScreenPos(int raw);

/* 1 for 75 fps, 2 for 90 fps, 0 for any other rate. */
int framerateCode(int fps);
/* "LCD_RESOLUTION {\"resolution\": <code>}\n" */
std::string framerateCommand(int fps);

} // namespace orvix
