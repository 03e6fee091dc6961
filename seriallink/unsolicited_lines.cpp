/*
 * Sends an IMU sample or IPD change to its typed callback and every other line to both message
 * callbacks.
 */
#include "unsolicited_lines.h"

#include "diagnostics.h"
#include "payload_parsing.h"

#include <chrono>
#include <exception>
#include <string_view>

namespace tethra {

void
HandleUnsolicited(int id, const std::string& line, const UnsolicitedCallbacks& callbacks) {
    // Taken before parsing, so the IMU callback's arrival time excludes parse cost.
    const auto arrival = std::chrono::steady_clock::now();
    const size_t close = line.find(']');
    std::string_view name, payload;
    // Name and payload stay empty without a typed callback or a "]", so such lines reach the
    // message callbacks; "[IMU] {...}" gives name "IMU", payload " {...}".
    if ((callbacks.imu || callbacks.ipd) && close != std::string::npos) {
        name = std::string_view(line).substr(1, close - 1);
        payload = std::string_view(line).substr(close + 1);
    }
    if (callbacks.imu && name == "IMU") {
        try {
            const ImuSample sample = ParseImuSample(payload);
            callbacks.imu(id, sample.t, arrival, sample.seq, sample.w, sample.x, sample.y, sample.z);
        } catch (const std::exception& error) {
            diagnose(Diagnostic::ImuSampleBad, error.what());
        }
        // Parsed or unreadable IMU lines never reach the message callbacks.
        return;
    }
    if (callbacks.ipd && name == "IPD") {
        try {
            Tethra::Ipd ipd;
            ParsePanelIpd(payload, ipd);
            callbacks.ipd(id, ipd.left, ipd.right, ipd.focus);
        } catch (const std::exception& error) {
            diagnose(Diagnostic::IpdChangeBad, error.what());
        }
        return;
    }
    if (callbacks.message)
        callbacks.message(id, line);
    if (callbacks.messageText)
        callbacks.messageText(id, line.c_str());
}

} // namespace tethra
