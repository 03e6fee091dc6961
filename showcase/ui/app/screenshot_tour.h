// The screenshot tour: starts the program with four sends on the first device, sets up four
// effect slots and two sources, opens every window once and writes one PNG per window and per
// effect page, so the program can be seen without running it.
#pragma once

#include <QString>

namespace sonivale {

// Writes the pictures into `directory` (created if missing) using the WAV files of
// `examplesDirectory`; returns the process exit code (0 when every picture was written).
int RunScreenshotTour(const QString& directory, const QString& examplesDirectory);

} // namespace sonivale
