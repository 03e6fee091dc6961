/*
 * The render thread of a Direct3D attach: it sets up the slot's eye outputs,
 * then keeps their windows' events handled until it is told to stop, and
 * finally shuts the outputs down again.
 *
 * The thread always reports how its set-up ended, so start() returns whether
 * the outputs are ready, and stop() returns once the outputs are gone: neither
 * side waits on the other for longer than the other's work.
 */
#pragma once

#include <orvix_gfx.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace orvix {

struct RenderSlot;

class RenderThread {
public:
    /* Sets the slot's run flag and starts the thread for headset h on device; waits for its
     * set-up. Null when the set-up failed (the outputs are then torn down and the thread has
     * ended) or no thread could be started. The slot's eye outputs must exist. */
    static std::unique_ptr<RenderThread> start(RenderSlot& slot, int h, ID3D11Device* device);

    /* Clears the run flag and waits until the thread has shut the outputs down and ended. */
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

private:
    RenderThread(RenderSlot& slot, int h, ID3D11Device* device);
    void run();
    void report(bool ready);
    void handleWindowEvents();

    RenderSlot& slot_;
    const int h_;
    ID3D11Device* const device_;
    std::mutex mutex_;
    std::condition_variable reported_;
    bool hasReport_ = false; // guarded by mutex_
    bool ready_ = false;     // guarded by mutex_
    std::thread thread_;
};

} // namespace orvix
