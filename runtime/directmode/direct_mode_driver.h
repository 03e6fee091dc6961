/*
 * The direct-mode driver the runtime uses: the library named in
 * ORVIX_DMDRIVER, loaded on first use.
 */
#pragma once

#include <memory>

namespace platform::dmdriver {
class Driver;
}

namespace orvix {

/* The direct-mode driver, loaded on first use; null when there is none (logged once). */
std::shared_ptr<platform::dmdriver::Driver> directModeDriver();

} // namespace orvix
