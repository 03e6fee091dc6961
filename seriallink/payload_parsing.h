/*
 * The JSON payloads of the headset protocol: identity and IPD replies, IPD
 * changes and IMU samples. Each parser throws std::exception on malformed JSON,
 * a missing required key or a wrong type; fields written before the error keep
 * their new values.
 */
#pragma once

#include "tethra.h"

#include <string_view>

namespace tethra {

/* {"left_panel":{"ipd":n},"right_panel":{"ipd":n}[,"focus":{"ipd":n}]} into out, field by field;
 * focus is -1 without a "focus" key. */
void ParsePanelIpd(std::string_view json, Tethra::Ipd& out);

/* {"sn":"...","left_panel":{...},"right_panel":{...}}: "sn" is required; panel keys that are present
 * are read with their type, absent ones leave the field as it was. */
void ParseIdent(std::string_view json, Tethra::Ident& out);

struct ImuSample {
    double w = 0, x = 0, y = 0, z = 0;
    unsigned seq = 0; // 0 when absent
    unsigned t = 0;   // device time in microseconds, 0 when absent
};

/* {"data":{"w":"<bits>","x":..,"y":..,"z":..[,"seq":n][,"t":n]}}: each component is the decimal,
 * "0x" hexadecimal or "0" octal image of a double's 64 bits. */
ImuSample ParseImuSample(std::string_view json);

} // namespace tethra
