/*
 * Figures of a direct-mode run on the simulated driver: flips per second per
 * display and how long after a vertical blank each flip came, from the
 * timestamps the simulator keeps since each display's last acquire.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace demo {

struct FlipFigures {
    size_t flips = 0;
    double flipsPerSecond = 0;
    double delayMedianMs = 0; // flip after the latest vertical blank before it
    double delayP99Ms = 0;
};

/* Figures from the timestamps (ns) of one display's vertical blanks and flips. */
FlipFigures flipFigures(const std::vector<int64_t>& blanks, const std::vector<int64_t>& flips);

/* A display's timestamps from the simulated driver the runtime loaded (kind 0 vertical blanks,
 * 2 flips); nothing when ORVIX_DMDRIVER names no simulator that is loaded. */
std::optional<std::vector<int64_t>> simulatorTimeline(uint32_t display, int kind);

/* Prints each eye's figures of the run that just ended (the right eye has display 0x1001, the
 * left eye 0x1002). */
void printDirectModeFigures();

/* The simulated driver wrote each display's last surface into dir when it gave the display back
 * (ORVIX_DMSIM_DUMP); names them direct-left.png and direct-right.png. False when one is missing. */
bool nameDirectModePngs(const std::string& dir);

} // namespace demo
