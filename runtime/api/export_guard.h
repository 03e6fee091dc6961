/*
 * The exception barrier of the runtime's C exports and IHMD operations: every
 * one runs its body through guarded() or guardedVoid(), so nothing it throws
 * crosses the C interface. A failure becomes the export's fallback result and
 * an error line in the runtime's log ("orvix: <export>: <reason>"); the
 * last-error text keeps the fixed texts the host knows.
 */
#pragma once

#include "orvix_common/abi_barrier.h"

#include <utility>

namespace orvix {

/* Logs an export's failure at error level. */
void reportExportFailure(const char* exportName, const char* reason) noexcept;

template <typename Result, typename Body>
Result
guarded(const char* exportName, Result fallback, Body&& body) noexcept {
    return orvix_common::guardedCall(exportName, reportExportFailure, std::move(fallback),
                                     std::forward<Body>(body));
}

template <typename Body>
void
guardedVoid(const char* exportName, Body&& body) noexcept {
    orvix_common::guardedVoidCall(exportName, reportExportFailure, std::forward<Body>(body));
}

} // namespace orvix
