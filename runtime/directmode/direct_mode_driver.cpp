/*
 * The runtime's direct-mode driver, loaded once per process.
 */
#include "directmode/direct_mode_driver.h"

#include "api/log.h"
#include "dm_driver.h"

namespace orvix {

std::shared_ptr<platform::dmdriver::Driver>
directModeDriver() {
    static const std::shared_ptr<platform::dmdriver::Driver> driver =
        platform::dmdriver::Driver::fromEnvironment(log());
    return driver;
}

} // namespace orvix
