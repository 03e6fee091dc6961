/*
 * Registration for a display's vertical-blank event and the wait on it.
 */
#include "directmode/vblank_waiter.h"

#include "dm_driver.h"

namespace orvix {

namespace dm = platform::dmdriver;

// Returns null for a missing driver, a failed vertical-blank query or a refused registration. The
// driver fills registration.registration and registration.event, and the waiter keeps both
// together with its share of the driver.
std::unique_ptr<VBlankWaiter>
VBlankWaiter::create(std::shared_ptr<dm::Driver> driver, uint32_t displayId) {
    if (!driver) {
        return nullptr;
    }
    dm::VBlankQuery query{dm::kVBlankQueryVersion, displayId, 0};
    if (driver->queryVBlank(query) != dm::kStatusOk) {
        return nullptr;
    }
    dm::VBlankRegistration registration{};
    registration.version = dm::kVBlankRegistrationVersion;
    registration.displayId = displayId;
    registration.timeoutMs = dm::kVBlankTimeoutMs;
    registration.cookie = dm::kVBlankCookie;
    if (driver->registerVBlank(registration) != dm::kStatusOk) {
        return nullptr;
    }
    std::unique_ptr<VBlankWaiter> waiter(new VBlankWaiter);
    waiter->driver_ = std::move(driver);
    waiter->displayId_ = displayId;
    waiter->registration_ = registration.registration;
    waiter->event_ = registration.event;
    return waiter;
}

// driver_ and registration_ are always set here, because only create constructs a waiter, and only
// after a successful registration.
VBlankWaiter::~VBlankWaiter() {
    dm::VBlankUnregistration unregistration{dm::kVBlankUnregistrationVersion, 0, registration_};
    driver_->unregisterVBlank(unregistration);
}

void
VBlankWaiter::wait() const {
    // The status of waitEvent is ignored, so callers cannot tell a blank from a timeout.
    driver_->waitEvent(event_, 1000); // a timeout or a closed event ends the wait just the same
}

} // namespace orvix
