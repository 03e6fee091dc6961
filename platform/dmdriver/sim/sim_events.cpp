/*
 * The simulated driver's events. Handles are small integers, never pointers,
 * so a stale handle is refused rather than followed.
 */
#include "sim_events.h"

#include <chrono>

namespace dmsim {

using platform::dmdriver::Status;

// Handles are consecutive integers starting at 1 and never reused. A null handle is therefore
// never valid, and a closed handle stays unknown rather than aliasing a newer event.
void*
EventRegistry::create() {
    std::lock_guard guard(lock_);
    const uintptr_t id = next_++;
    events_.emplace(id, std::make_shared<Event>());
    return reinterpret_cast<void*>(id);
}

std::shared_ptr<EventRegistry::Event>
EventRegistry::find(void* handle) {
    std::lock_guard guard(lock_);
    auto found = events_.find(reinterpret_cast<uintptr_t>(handle));
    return found == events_.end() ? nullptr : found->second;
}

void
EventRegistry::signal(void* handle) {
    if (auto event = find(handle)) {
        std::lock_guard guard(event->lock);
        event->signalled = true;
        event->changed.notify_all();
    }
}

void
EventRegistry::close(void* handle) {
    std::shared_ptr<Event> event;
    {
        // The entry is removed under the registry lock first, so a later wait or signal no longer
        // finds it. Only then is it marked closed under its own lock, which wakes any thread
        // already waiting.
        std::lock_guard guard(lock_);
        auto found = events_.find(reinterpret_cast<uintptr_t>(handle));
        if (found == events_.end())
            return;
        event = std::move(found->second);
        events_.erase(found);
    }
    std::lock_guard guard(event->lock);
    event->closed = true;
    event->changed.notify_all();
}

Status
EventRegistry::wait(void* handle, uint32_t timeoutMs) {
    std::shared_ptr<Event> event = find(handle);
    if (!event)
        return platform::dmdriver::kStatusInvalidArgument;
    // Accepts an object field only when it is a non-negative JSON integer that fits 32 bits. A
    // missing field, a negative or fractional number, a string, or a value such as 4294967296 all
    // throw, with where naming the enclosing object.
    std::unique_lock guard(event->lock);
    // A timeout of 0 tests the predicate once and returns without blocking.
    const bool woken = event->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                               [&] { return event->signalled || event->closed; });
    // Closed takes precedence over a pending signal, so a waiter woken by close always gets an
    // error.
    if (event->closed)
        return platform::dmdriver::kStatusInvalidArgument;
    if (!woken)
        return platform::dmdriver::kStatusWaitTimedOut;
    // Clearing the flag consumes the signal. Two signals that arrive before one wait satisfy only
    // that one wait.
    event->signalled = false;
    return platform::dmdriver::kStatusOk;
}

} // namespace dmsim
