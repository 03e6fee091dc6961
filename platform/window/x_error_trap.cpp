/*
 * The error trap: a process-wide chaining error handler, installed once, and a
 * per-thread stack of active traps (Xlib calls the handler on the thread that
 * reads the error).
 */
#include "x_error_trap.h"

#include <mutex>

#include <X11/Xlib.h>

namespace platform::window {

namespace {

thread_local XErrorTrap* tInnermost = nullptr;
thread_local Display* tTrapDisplay = nullptr;
thread_local int* tTrapError = nullptr;
XErrorHandler gPreviousHandler = nullptr;
std::once_flag gInstalled;

int
onXError(Display* display, XErrorEvent* event) {
    if (tInnermost && display == tTrapDisplay) {
        if (*tTrapError == 0) {
            *tTrapError = event->error_code;
        }
        return 0;
    }
    return gPreviousHandler ? gPreviousHandler(display, event) : 0;
}

} // namespace

XErrorTrap::XErrorTrap(_XDisplay* display) : display_(display), outer_(tInnermost) {
    std::call_once(gInstalled, [] { gPreviousHandler = XSetErrorHandler(onXError); });
    // Errors of requests sent before the trap belong to whoever sent them.
    XSync(display_, False);
    tInnermost = this;
    tTrapDisplay = display_;
    tTrapError = &error_;
}

XErrorTrap::~XErrorTrap() {
    XSync(display_, False);
    tInnermost = outer_;
    tTrapDisplay = outer_ ? outer_->display_ : nullptr;
    tTrapError = outer_ ? &outer_->error_ : nullptr;
}

int
XErrorTrap::sync() {
    XSync(display_, False);
    return error_;
}

} // namespace platform::window
