/*
 * Every diagnostic line the link writes, by message id. Each id has a fixed
 * prefix ("<source> <number>", the form hosts and their log filters know; empty
 * for lines written as they are) and a level; the text after the prefix is the
 * failure's own. Lines go through the link's logger (log.h).
 */
#pragma once

#include <string_view>

#include "orvix_common/leveled_log.h"

namespace tethra {

enum class Diagnostic {
    IdentReplyBad,        // an IDENT reply whose payload could not be read
    IpdReplyBad,          // an IPD reply whose payload could not be read
    ImuSampleBad,         // an unsolicited IMU line that could not be read
    IpdChangeBad,         // an unsolicited IPD line that could not be read
    PortOpenFailed,       // a discovered port that could not be opened
    ReplyNameMismatch,    // a reply line naming another command (the line is written whole)
    PortWaitFailed,       // the I/O thread's wait failed (the line is written whole)
    LineTooLong,          // a received line over the length limit was dropped
    DeinitOnScanThread,   // Deinit was called from the connected callback
    ScanFailed,           // a discovery pass failed; the next one tries again
    VirtualPortMalformed, // an entry of TETHRA_PORTS that is not "<n>=<path>[@<VID>:<PID>]"
    ExportFailed,         // an exported call failed with an exception
};

struct DiagnosticFormat {
    std::string_view prefix; // written before ": "; empty writes the text alone
    orvix_common::LogLevel level;
};

DiagnosticFormat diagnosticFormat(Diagnostic id) noexcept;

/* Writes one diagnostic line: "<prefix>: <text>", or the text alone for an empty prefix. */
void diagnose(Diagnostic id, std::string_view text) noexcept;

} // namespace tethra
