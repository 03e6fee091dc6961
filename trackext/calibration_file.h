/*
 * The calibration file: c0, c1, c2, c3 as four raw little-endian 32-bit floats
 * (16 bytes, no header) in "kyv/cal" under the machine-wide data folder, shared
 * by every user and program on the machine.
 */
#pragma once

#include <array>
#include <filesystem>
#include <optional>

namespace orvixt {

/* <machine data folder>/kyv/cal; the "kyv" folder is created when missing. */
std::filesystem::path calibrationFilePath();

/* The four stored values; nothing when the file cannot be opened, is shorter
 * than 16 bytes or holds a value that is not a finite number (reported on
 * standard error). Bytes after the 16th are ignored. */
std::optional<std::array<float, 4>> readCalibrationFile(const std::filesystem::path& path);

/* Replaces the file with the four values; a reader never sees a partial file.
 * False when the file cannot be written. */
bool writeCalibrationFile(const std::filesystem::path& path, const std::array<float, 4>& values);

} // namespace orvixt
