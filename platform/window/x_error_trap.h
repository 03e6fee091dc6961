/*
 * Catching X protocol errors of one connection around a few requests, so that
 * a refused request becomes a false result instead of Xlib's default handler
 * ending the process. Errors of other connections, or outside a trap, go on to
 * the handler that was installed before.
 */
#pragma once

struct _XDisplay;

namespace platform::window {

class XErrorTrap {
public:
    /* Starts catching errors of display on the calling thread. */
    explicit XErrorTrap(_XDisplay* display);
    /* Stops catching; earlier traps of the thread become active again. */
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    /* Waits for the server to process every request sent so far and returns the first
     * error code caught since the trap started (0: none). */
    int sync();

private:
    _XDisplay* display_;
    int error_ = 0;
    XErrorTrap* outer_;
};

} // namespace platform::window
