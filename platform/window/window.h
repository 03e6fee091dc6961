/*
 * The window layer of the panel outputs: undecorated windows placed on a
 * monitor's desktop rectangle, each with its own GL context that shares
 * objects with the host's context, and the event pump of those windows.
 * Backend: Xlib override-redirect windows with GLX contexts (Xvfb with Mesa
 * llvmpipe in tests). No X11 or GL header leaks through this file.
 */
#pragma once

#include "rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;
struct __GLXcontextRec;

namespace platform::window {

using NativeDisplay = _XDisplay*;
using NativeContext = __GLXcontextRec*;
using NativeWindow = unsigned long;

/* Class name of every panel window (the X WM_CLASS property). */
inline constexpr const char* kWindowClass = "KyvHMD";

using Rect = platform::Rect;

/* The GL context current on the calling thread with the display and drawables it is bound to. */
struct ContextBinding {
    NativeDisplay display = nullptr;
    NativeContext context = nullptr;
    NativeWindow drawable = 0;
    NativeWindow readDrawable = 0;
};

/* What is current on the calling thread now (all null when nothing is). */
ContextBinding currentBinding();
/* Makes a binding current again; a binding without context releases the thread's context.
 * False when the server refuses (the binding's drawable is gone, for example). */
bool restoreBinding(const ContextBinding& binding);

/* One panel window and its context. All operations belong to the thread that owns the
 * display connection (the host's rendering thread); none blocks beyond a server round trip. */
class PanelWindow {
public:
    /* Opens the window on the display's default screen: override-redirect (no window manager
     * moves, decorates or lowers it), class kWindowClass, the title as its name, at rect,
     * mapped and raised above the other windows, with a double-buffered RGBA visual with
     * 24 depth and 8 stencil bits. Null when the display has no such visual or refuses the
     * window; the reason goes to standard error. */
    static std::unique_ptr<PanelWindow>
    open(NativeDisplay display, const std::string& title, const Rect& rect);
    ~PanelWindow();
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;

    /* Creates the window's context, sharing textures, buffers, programs and other shareable
     * objects with shareWith (null: nothing shared); replaces an earlier one. False, with no
     * context, when the server refuses, for example because shareWith belongs to another
     * screen or is an indirect context. */
    bool createContext(NativeContext shareWith);
    /* Makes the window's context current on the calling thread with the window as drawable. */
    bool makeCurrent();
    /* Presents the back buffer (the window's context need not be current). */
    void swapBuffers();

    /* False once the window was destroyed from outside (seen by pumpEvents). */
    bool alive() const { return alive_; }
    /* Position and size as last seen; pumpEvents follows moves and resizes. */
    Rect rect() const { return rect_; }
    NativeWindow id() const { return window_; }
    NativeContext context() const { return context_; }
    NativeDisplay display() const { return display_; }

    /* Handles the waiting events of this window only (exposure, moves and resizes,
     * destruction); events of every other window stay queued for their owner. */
    void pumpEvents();

private:
    PanelWindow() = default;

    NativeDisplay display_ = nullptr;
    NativeWindow window_ = 0;
    unsigned long colormap_ = 0;
    void* fbConfig_ = nullptr; // GLXFBConfig of the window's visual
    NativeContext context_ = nullptr;
    Rect rect_;
    bool alive_ = true;
};

/* An image read back from the screen: RGB rows from the top. */
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t* pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

/* What a window shows now, read from the server: the whole window, or the part of it inside
 * region when that is not empty. Empty when the window is gone or unmapped. */
Image captureWindow(NativeDisplay display, NativeWindow window, const Rect& region = {});
/* The windows directly below the root window whose name is title, in stacking order. */
std::vector<NativeWindow> findWindowsByTitle(NativeDisplay display, const std::string& title);

} // namespace platform::window
