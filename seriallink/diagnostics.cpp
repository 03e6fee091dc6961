#include "diagnostics.h"

#include "log.h"

#include <string>

namespace tethra {

namespace {

using orvix_common::LogLevel;

// The prefixes of the first five are fixed texts that hosts filter on; they name no file of this tree.
constexpr struct {
    Diagnostic id;
    DiagnosticFormat format;
} kDiagnostics[] = {
    {Diagnostic::IdentReplyBad, {"Transactions.cpp 170", LogLevel::error}},
    {Diagnostic::IpdReplyBad, {"Transactions.cpp 205", LogLevel::error}},
    {Diagnostic::ImuSampleBad, {"Transactions.cpp 248", LogLevel::warn}},
    {Diagnostic::IpdChangeBad, {"Transactions.cpp 262", LogLevel::warn}},
    {Diagnostic::PortOpenFailed, {"QuorvelixManager.cpp 92", LogLevel::error}},
    {Diagnostic::ReplyNameMismatch, {"", LogLevel::warn}},
    {Diagnostic::PortWaitFailed, {"", LogLevel::error}},
    {Diagnostic::LineTooLong, {"tethra", LogLevel::warn}},
    {Diagnostic::DeinitOnScanThread, {"tethra", LogLevel::warn}},
    {Diagnostic::ScanFailed, {"tethra", LogLevel::error}},
    {Diagnostic::VirtualPortMalformed, {"TETHRA_PORTS", LogLevel::warn}},
    {Diagnostic::ExportFailed, {"tethra", LogLevel::error}},
};

} // namespace

DiagnosticFormat
diagnosticFormat(Diagnostic id) noexcept {
    for (const auto& entry : kDiagnostics)
        if (entry.id == id)
            return entry.format;
    return {"tethra", LogLevel::error};
}

void
diagnose(Diagnostic id, std::string_view text) noexcept {
    const DiagnosticFormat format = diagnosticFormat(id);
    if (!log().enabled(format.level))
        return;
    try {
        if (format.prefix.empty()) {
            log().write(format.level, text);
            return;
        }
        std::string line(format.prefix);
        line += ": ";
        line += text;
        log().write(format.level, line);
    } catch (...) {
        // Out of memory while building the line: the diagnostic is lost, the caller goes on.
    }
}

} // namespace tethra
