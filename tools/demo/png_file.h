/*
 * Writing an RGB image as a PNG file.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

/* Writes width x height RGB pixels (rows from the top) to path; false, with the reason on
 * standard error, when the file cannot be written. */
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

} // namespace demo
