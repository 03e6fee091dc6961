/*
 * The one exception barrier every extern "C" export passes through: the body
 * runs inside a try block, and anything it throws becomes the export's
 * failure result, reported through the library's own path (its logger, its
 * last-error text). No exception ever crosses the C interface.
 */
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace orvix_common {

/* Called with the export's name and the exception's text; must not throw. */
template <typename Report>
concept FailureReport = std::is_nothrow_invocable_v<Report, const char*, const char*>;

/* Runs body() and returns its result, or fallback when it throws. */
template <typename Result, FailureReport Report, typename Body>
Result
guardedCall(const char* exportName, Report&& report, Result fallback, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& e) {
        report(exportName, e.what());
    } catch (...) {
        report(exportName, "unexpected failure");
    }
    return fallback;
}

/* The same for an export without a result. */
template <FailureReport Report, typename Body>
void
guardedVoidCall(const char* exportName, Report&& report, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& e) {
        report(exportName, e.what());
    } catch (...) {
        report(exportName, "unexpected failure");
    }
}

} // namespace orvix_common
