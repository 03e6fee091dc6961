/*
 * The offscreen context on GLX: a pbuffer config, a context made with
 * GLX_ARB_create_context for the requested profile.
 */
#include "offscreen_context.h"
#include "x_error_trap.h"

#include "layer_log.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>

namespace platform::window {

std::unique_ptr<OffscreenContext>
OffscreenContext::create(const char* displayName, bool coreProfile) {
    std::unique_ptr<OffscreenContext> offscreen(new OffscreenContext);
    // A busy server's listen queue can be full for a moment (the connect fails with EAGAIN).
    for (int attempt = 0; attempt < 50 && !offscreen->display_; ++attempt) {
        // No pause comes before the first attempt; at most 49 pauses of 20 ms follow, so about a
        // second of waiting before giving up.
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        offscreen->display_ = XOpenDisplay(displayName);
    }
    Display* display = offscreen->display_;
    // Every early return from here destroys the partly built object, whose destructor closes the
    // display and releases any context or pbuffer already made.
    if (!display) {
        layerLog().printf(LogLevel::error, "window: cannot open the X display %s",
                          displayName ? displayName : "($DISPLAY)");
        return nullptr;
    }
    // This asks for a pbuffer-capable RGBA config with at least 8 bits per colour channel and a
    // 24-bit depth buffer; None ends the attribute list.
    const int configAttributes[] = {GLX_DRAWABLE_TYPE,
                                    GLX_PBUFFER_BIT,
                                    GLX_RENDER_TYPE,
                                    GLX_RGBA_BIT,
                                    GLX_RED_SIZE,
                                    8,
                                    GLX_GREEN_SIZE,
                                    8,
                                    GLX_BLUE_SIZE,
                                    8,
                                    GLX_DEPTH_SIZE,
                                    24,
                                    None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), configAttributes, &count);
    // The array is freed even when it came back empty, so no path leaks it.
    if (!configs || count == 0) {
        layerLog().write(LogLevel::error, "window: the display offers no pbuffer configuration");
        if (configs) {
            XFree(configs);
        }
        return nullptr;
    }
    // The first entry is the best match in GLX's sort order; freeing the array does not invalidate
    // the config handle kept from it.
    const GLXFBConfig config = configs[0];
    XFree(configs);

    // The entry point belongs to an extension and is fetched at run time; a null result means no
    // context can be requested with a profile.
    const auto createContextAttribs = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    if (!createContextAttribs) {
        layerLog().write(LogLevel::error, "window: GLX_ARB_create_context is missing");
        return nullptr;
    }
    const int profile =
        coreProfile ? GLX_CONTEXT_CORE_PROFILE_BIT_ARB : GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB;
    const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB,
                                     3,
                                     GLX_CONTEXT_MINOR_VERSION_ARB,
                                     3,
                                     GLX_CONTEXT_PROFILE_MASK_ARB,
                                     profile,
                                     None};
    const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
    // Creation failures can arrive as asynchronous X errors, not only as null results, so the trap
    // collects them and sync() waits for the server's answer.
    XErrorTrap trap(display);
    offscreen->context_ = createContextAttribs(display, config, nullptr, True, contextAttributes);
    offscreen->pbuffer_ = glXCreatePbuffer(display, config, pbufferAttributes);
    if (trap.sync() != 0 || !offscreen->context_ || !offscreen->pbuffer_) {
        layerLog().write(LogLevel::error, "window: the display refused an OpenGL 3.3 context on a pbuffer");
        return nullptr;
    }
    return offscreen;
}

OffscreenContext::~OffscreenContext() {
    if (!display_) {
        return;
    }
    {
        XErrorTrap trap(display_);
        // A current context is released first so that destroying it takes effect now instead of
        // waiting until it stops being current.
        if (context_ && glXGetCurrentContext() == context_) {
            glXMakeContextCurrent(display_, None, None, nullptr);
        }
        if (context_) {
            glXDestroyContext(display_, context_);
        }
        if (pbuffer_) {
            glXDestroyPbuffer(display_, pbuffer_);
        }
    }
    // The inner scope ends the trap, whose destructor syncs the display, before the connection is
    // closed.
    XCloseDisplay(display_);
}

bool
OffscreenContext::makeCurrent() {
    // The pbuffer serves as both draw and read drawable; without a context there is nothing to
    // bind.
    return context_ && glXMakeContextCurrent(display_, pbuffer_, pbuffer_, context_) == True;
}

} // namespace platform::window
