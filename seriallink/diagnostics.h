/*
 * The link's only error output: single lines on the standard error stream,
 * "<source file> <line>: <text>", written whole so lines of different threads
 * never interleave.
 */
#pragma once

#include <string_view>

namespace tethra {

void writeDiagnostic(std::string_view sourceFile, int line, std::string_view text);

/* Writes one line as it is (a line feed is appended). */
void writeErrorLine(std::string_view text);

} // namespace tethra
