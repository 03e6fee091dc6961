/*
 * Vertical-blank pacing for direct mode: a registration for one display's
 * vertical-blank event, and a wait for its next signal. The display's release
 * closes the event, which ends any wait on it, so no wait outlives its display.
 */
#pragma once

#include <cstdint>
#include <memory>

namespace platform::dmdriver {
class Driver;
}

namespace orvix {

class VBlankWaiter {
public:
    /* A waiter for displayId's vertical blanks; null when the driver does not offer them or
     * refuses the registration. */
    static std::unique_ptr<VBlankWaiter> create(std::shared_ptr<platform::dmdriver::Driver> driver,
                                                uint32_t displayId);
    ~VBlankWaiter();
    VBlankWaiter(const VBlankWaiter&) = delete;
    VBlankWaiter& operator=(const VBlankWaiter&) = delete;

    /* Waits up to 1000 ms for the next vertical blank (or the display's release). */
    void wait() const;

    uint32_t displayId() const { return displayId_; }

private:
    VBlankWaiter() = default;

    std::shared_ptr<platform::dmdriver::Driver> driver_;
    uint32_t displayId_ = 0;
    void* registration_ = nullptr;
    void* event_ = nullptr;
};

} // namespace orvix
