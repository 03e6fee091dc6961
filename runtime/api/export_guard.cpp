/*
 * The barrier's report.
 */
#include "api/export_guard.h"

#include "api/log.h"

namespace orvix {

void
reportExportFailure(const char* exportName, const char* reason) noexcept {
    log().printf(LogLevel::error, "orvix: %s: %s", exportName, reason);
}

} // namespace orvix
