/*
 * The Direct3D output's render thread.
 */
#include "render/render_thread.h"

#include "api/log.h"
#include "render/d3d11/eye_output.h"
#include "render/d3d11_eye_setup.h"
#include "render/render_slots.h"
#include "window.h"

#include <chrono>
#include <exception>

namespace orvix {

std::unique_ptr<RenderThread>
RenderThread::start(RenderSlot& slot, int h, ID3D11Device* device) {
    std::unique_ptr<RenderThread> thread(new RenderThread(slot, h, device));
    // The run flag is set before the thread exists, so a flag left false by an earlier thread's
    // destructor cannot end the new loop at once.
    slot.run.store(true);
    try {
        thread->thread_ = std::thread([t = thread.get()] { t->run(); });
    } catch (const std::exception& e) {
        log().printf(LogLevel::error, "orvix: render thread: %s", e.what());
        // No thread will run, so the eye outputs made before start() are torn down here.
        tearDownEyeOutputs(slot);
        return nullptr;
    }
    std::unique_lock lock(thread->mutex_);
    // run() reports exactly once on every path; the predicate also covers a report made before
    // this wait begins.
    thread->reported_.wait(lock, [&] { return thread->hasReport_; });
    if (!thread->ready_) {
        lock.unlock();
        thread->thread_.join(); // it has torn the outputs down and is ending
        return nullptr;
    }
    return thread;
}

RenderThread::RenderThread(RenderSlot& slot, int h, ID3D11Device* device)
    : slot_(slot), h_(h), device_(device) {
}

RenderThread::~RenderThread() {
    // The loop checks run about once a millisecond, so join waits about that long plus the
    // teardown.
    slot_.run.store(false);
    if (thread_.joinable()) {
        thread_.join();
    }
}

void
RenderThread::report(bool ready) {
    std::lock_guard lock(mutex_);
    hasReport_ = true;
    ready_ = ready;
    reported_.notify_all();
}

void
RenderThread::handleWindowEvents() {
    for (EyeOutput* eye : {slot_.left, slot_.right}) {
        if (eye && eye->dx.window()) {
            eye->dx.window()->pumpEvents();
        }
    }
}

void
RenderThread::run() {
    bool ready = false;
    try {
        ready = setUpEyeOutputs(slot_, h_, device_);
    } catch (const std::exception& e) {
        log().printf(LogLevel::error, "orvix: render thread: set-up failed: %s", e.what());
    } catch (...) {
        log().printf(LogLevel::error, "orvix: render thread: set-up failed");
    }
    if (ready) {
        slot_.ready.store(true);
        report(true);
        // The outputs stay until the host stops the thread, which it may still be drawing with.
        bool eventsFailed = false;
        // The outputs stay until this flag is cleared.
        while (slot_.run.load()) {
            try {
                if (!eventsFailed) {
                    handleWindowEvents();
                }
            } catch (...) {
                log().printf(LogLevel::error, "orvix: render thread: the eye windows' events failed");
                // Events are no longer pumped after one failure, but the loop goes on, so the
                // outputs stay until the host stops the thread.
                eventsFailed = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    try {
        tearDownEyeOutputs(slot_);
    } catch (...) {
        log().printf(LogLevel::error, "orvix: render thread: shutting the eye outputs down failed");
        // A failed teardown still clears ready, so the slot is not taken as usable.
        slot_.ready.store(false);
    }
    // The failed report comes only after the teardown, so start() sees it once the outputs are
    // gone.
    if (!ready) {
        report(false);
    }
}

} // namespace orvix
