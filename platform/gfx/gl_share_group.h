/*
 * The process's OpenGL share group: one X display connection, one frame-buffer
 * configuration, and one context per thread that calls into the library, all
 * sharing objects. Work becomes visible across threads through fences: a
 * thread publishes after writing, and every thread waits (on the GPU) for the
 * fences other threads published before it touches shared objects again.
 */
#pragma once

#include <GL/glew.h>

#include <cstdint>

struct _XDisplay;

namespace orvix::gfx {

class GlShareGroup {
public:
    /* The group, created on the first call; null when there is no X display or no OpenGL 3.3
     * core context (the reason went to standard error once). Never destroyed. */
    static GlShareGroup* instance();

    _XDisplay* display() const { return display_; }
    void* fbConfig() const { return fbConfig_; }

    /* Makes the calling thread's context current (creating it on first use) and waits for the
     * work other threads published since this thread last looked. False when the context
     * cannot be made. */
    bool enter();
    /* Fences the calling thread's work so far, for the other threads. */
    void publish();
    /* Makes the calling thread's context current on a window (for presenting), or back on
     * its own pbuffer with window 0. */
    bool bindWindow(unsigned long window);

    /* Framebuffers and the vertex array are per context: the calling thread's ones. */
    GLuint drawFramebuffer();
    GLuint readFramebuffer();
    GLuint vertexArray();

    /* A number never handed out before (identifies storages across name reuse). */
    static uint64_t uniqueId();

private:
    GlShareGroup() = default;
    bool open();

    _XDisplay* display_ = nullptr;
    void* fbConfig_ = nullptr;
    void* rootContext_ = nullptr;
};

/* Enters the share group for the scope of one call. */
class GlScope {
public:
    GlScope() : group_(GlShareGroup::instance()), ok_(group_ && group_->enter()) {}
    explicit operator bool() const { return ok_; }
    GlShareGroup& group() const { return *group_; }

private:
    GlShareGroup* group_;
    bool ok_;
};

} // namespace orvix::gfx
