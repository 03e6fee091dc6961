/*
 * A GL context with no window of its own, on a small pbuffer and a display
 * connection it opens itself: the context of hosts that render only into
 * framebuffer objects (the tests, the demo host, the benchmarks).
 */
#pragma once

#include "window.h"

#include <memory>

namespace platform::window {

class OffscreenContext {
public:
    /* Opens the display (null: $DISPLAY) and creates an OpenGL 3.3 context, core profile or
     * compatibility profile, on a 16 x 16 pbuffer. Null when that fails; the reason goes to
     * standard error. */
    static std::unique_ptr<OffscreenContext> create(const char* displayName = nullptr,
                                                    bool coreProfile = true);
    /* Releases the context (making nothing current when it is current), the pbuffer and the
     * display connection. */
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool makeCurrent();
    NativeDisplay display() const { return display_; }
    NativeContext context() const { return context_; }

private:
    OffscreenContext() = default;

    NativeDisplay display_ = nullptr;
    NativeContext context_ = nullptr;
    NativeWindow pbuffer_ = 0;
};

} // namespace platform::window
