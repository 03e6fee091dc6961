/*
 * The pinned connection.
 */
#include "testing/gl_driver_pin.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace platform::window::testing {

void
pinGlDriver() {
    static Display* pinned = [] {
        Display* display = XOpenDisplay(nullptr);
        if (display) {
            // Listing the screen's configurations loads the driver for this connection.
            int count = 0;
            if (GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count)) {
                XFree(configs);
            }
        }
        return display;
    }();
    (void)pinned;
}

} // namespace platform::window::testing
