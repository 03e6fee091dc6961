/*
 * Waitable events the simulated driver hands out as opaque handles (a frame
 * event per display, one per vertical-blank registration). Events auto-reset:
 * a wait consumes the signal. Closing an event wakes its waiters with an
 * error, and a closed or unknown handle fails at once, so no wait outlives
 * the display that owned the event.
 */
#pragma once

#include "dm_abi.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace dmsim {

class EventRegistry {
public:
    void* create();
    void signal(void* handle);
    void close(void* handle);
    /* Blocks up to timeoutMs; thread-safe against signal and close from other threads. */
    platform::dmdriver::Status wait(void* handle, uint32_t timeoutMs);

private:
    struct Event {
        std::mutex lock;
        std::condition_variable changed;
        bool signalled = false;
        bool closed = false;
    };
    std::shared_ptr<Event> find(void* handle);

    std::mutex lock_;
    std::map<uintptr_t, std::shared_ptr<Event>> events_;
    uintptr_t next_ = 1;
};

} // namespace dmsim
