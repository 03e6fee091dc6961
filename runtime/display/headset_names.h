/*
 * Monitor names that mark a display as a headset panel. Compared exactly:
 * case and every character count.
 */
#pragma once

#include <string_view>

namespace orvix::display {

inline constexpr std::string_view kLeftPanelMonitorName = "QUORVELIX 1QL";
inline constexpr std::string_view kRightPanelMonitorName = "QUORVELIX 1QR";

/* True for the five headset monitor names (current and older models). */
bool isHeadsetMonitorName(std::string_view friendlyName);

} // namespace orvix::display
