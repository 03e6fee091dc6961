/*
 * Panel windows on X11 with GLX contexts. The windows live on the host's own
 * display connection, because GLX shares objects only between contexts of the
 * same connection's screen; their events are taken out of that queue one
 * window at a time, so the host's events stay where the host expects them.
 */
#include "window.h"
#include "x_error_trap.h"

#include "layer_log.h"

#include <cstdio>

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::window {

namespace {

GLXFBConfig
chooseWindowConfig(Display* display, int screen) {
    // These are the properties open() promises: X-renderable, window-capable, true-colour,
    // double-buffered, 8 bits per colour channel, 24 depth bits and 8 stencil bits.
    const int attributes[] = {GLX_X_RENDERABLE,
                              True,
                              GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_X_VISUAL_TYPE,
                              GLX_TRUE_COLOR,
                              GLX_DOUBLEBUFFER,
                              True,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              24,
                              GLX_STENCIL_SIZE,
                              8,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
    if (!configs) {
        return nullptr;
    }
    GLXFBConfig chosen = count > 0 ? configs[0] : nullptr;
    XFree(configs);
    return chosen;
}

// This is the predicate for XCheckIfEvent: the window id travels through the XPointer argument,
// and xany.window is part of every event's common header.
Bool
isEventOf(Display*, XEvent* event, XPointer window) {
    return event->xany.window == reinterpret_cast<Window>(window) ? True : False;
}

} // namespace

ContextBinding
currentBinding() {
    ContextBinding binding;
    binding.context = glXGetCurrentContext();
    if (binding.context) {
        binding.display = glXGetCurrentDisplay();
        binding.drawable = glXGetCurrentDrawable();
        binding.readDrawable = glXGetCurrentReadDrawable();
    }
    return binding;
}

bool
restoreBinding(const ContextBinding& binding) {
    // Without a context, whatever the thread has current is released; a thread with nothing
    // current already counts as success.
    if (!binding.context) {
        Display* display = glXGetCurrentDisplay();
        return display == nullptr || glXMakeContextCurrent(display, None, None, nullptr) == True;
    }
    // The trap turns a vanished drawable or context into a false return instead of passing the X
    // error to the previous handler.
    XErrorTrap trap(binding.display);
    const Bool made =
        glXMakeContextCurrent(binding.display, binding.drawable, binding.readDrawable, binding.context);
    return trap.sync() == 0 && made == True;
}

std::unique_ptr<PanelWindow>
PanelWindow::open(NativeDisplay display, const std::string& title, const Rect& rect) {
    // A zero or negative width or height is refused before any request reaches the server, for
    // example {0, 0, 0, 100}.
    if (!display || rect.width <= 0 || rect.height <= 0) {
        layerLog().printf(LogLevel::error, "window: no display or an empty rectangle for \"%s\"",
                          title.c_str());
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    GLXFBConfig config = chooseWindowConfig(display, screen);
    XVisualInfo* visual = config ? glXGetVisualFromFBConfig(display, config) : nullptr;
    if (!visual) {
        layerLog().printf(LogLevel::error,
                          "window: the display offers no double-buffered RGBA visual with depth and "
                          "stencil for \"%s\"",
                          title.c_str());
        return nullptr;
    }

    std::unique_ptr<PanelWindow> window(new PanelWindow);
    window->display_ = display;
    window->fbConfig_ = config;
    window->rect_ = rect;

    // One trap spans every request below, so an error from the colormap, the window, its
    // properties or the map is reported once, at the sync after mapping.
    XErrorTrap trap(display);
    const Window root = RootWindow(display, screen);
    // The window's visual may differ from the root's, and X then requires a colormap of the
    // window's own visual.
    window->colormap_ = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = window->colormap_;
    attributes.background_pixel = BlackPixel(display, screen);
    // An explicit border pixel keeps the window from inheriting the root's border pixmap, which
    // would be a BadMatch when the depths differ.
    attributes.border_pixel = 0;
    attributes.override_redirect = True;
    // StructureNotifyMask brings the ConfigureNotify and DestroyNotify events that pumpEvents
    // handles; exposures are also selected but only drained.
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    window->window_ = XCreateWindow(
        display, root, rect.x, rect.y, static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height),
        0, visual->depth, InputOutput, visual->visual,
        CWColormap | CWBackPixel | CWBorderPixel | CWOverrideRedirect | CWEventMask, &attributes);
    XFree(visual);

    XStoreName(display, window->window_, title.c_str());
    XClassHint classHint{};
    std::string className = kWindowClass;
    classHint.res_name = className.data();
    classHint.res_class = className.data();
    XSetClassHint(display, window->window_, &classHint);
    XMapRaised(display, window->window_);
    // On an error the returned null destroys the object, and its destructor frees the window and
    // colormap created so far.
    if (const int error = trap.sync()) {
        layerLog().printf(LogLevel::error, "window: the display refused the window \"%s\" (X error %d)",
                          title.c_str(), error);
        return nullptr;
    }
    return window;
}

PanelWindow::~PanelWindow() {
    // The trap keeps errors raised while tearing down server objects away from the host's handler;
    // the final sync makes them arrive while it is active.
    XErrorTrap trap(display_);
    if (context_) {
        if (glXGetCurrentContext() == context_) {
            glXMakeContextCurrent(display_, None, None, nullptr);
        }
        glXDestroyContext(display_, context_);
    }
    // A window destroyed from outside no longer exists, so only a live one is destroyed here.
    if (alive_ && window_) {
        XDestroyWindow(display_, window_);
    }
    if (colormap_) {
        XFreeColormap(display_, colormap_);
    }
    trap.sync();
}

bool
PanelWindow::createContext(NativeContext shareWith) {
    // An earlier context is destroyed first; if the new one fails, context_ stays null.
    if (context_) {
        glXDestroyContext(display_, context_);
        context_ = nullptr;
    }
    XErrorTrap trap(display_);
    GLXContext context =
        glXCreateNewContext(display_, static_cast<GLXFBConfig>(fbConfig_), GLX_RGBA_TYPE, shareWith, True);
    if (trap.sync() != 0 || !context) {
        // A context handle returned alongside an X error is destroyed rather than kept half valid.
        if (context) {
            glXDestroyContext(display_, context);
        }
        return false;
    }
    context_ = context;
    return true;
}

bool
PanelWindow::makeCurrent() {
    // After destruction from outside, binding the dead window would raise an X error, so the call
    // is refused here.
    if (!context_ || !alive_) {
        return false;
    }
    return glXMakeContextCurrent(display_, window_, window_, context_) == True;
}

void
PanelWindow::swapBuffers() {
    if (alive_) {
        glXSwapBuffers(display_, window_);
    }
}

void
PanelWindow::pumpEvents() {
    XEvent event;
    // XCheckIfEvent removes only this window's events and never blocks; once a DestroyNotify
    // clears alive_, the loop stops and any later events stay queued.
    while (alive_ && XCheckIfEvent(display_, &event, isEventOf, reinterpret_cast<XPointer>(window_))) {
        switch (event.type) {
        case ConfigureNotify:
            rect_ = {event.xconfigure.x, event.xconfigure.y, event.xconfigure.width, event.xconfigure.height};
            break;
        case DestroyNotify:
            // Destroyed from outside: nothing may be drawn into it any more.
            alive_ = false;
            break;
        default:
            // Exposure needs no painting: the next frame covers the whole window.
            break;
        }
    }
}

Image
captureWindow(NativeDisplay display, NativeWindow window, const Rect& region) {
    Image image;
    XErrorTrap trap(display);
    XWindowAttributes attributes{};
    // A failed query, a BadWindow error or an unmapped window each yield an empty image.
    if (!XGetWindowAttributes(display, window, &attributes) || trap.sync() != 0 ||
        attributes.map_state != IsViewable) {
        return image;
    }
    Rect area{0, 0, attributes.width, attributes.height};
    // A region with a zero or negative side falls back to the whole window, as the default {}
    // does.
    if (region.width > 0 && region.height > 0) {
        area = region;
    }
    XImage* shot = XGetImage(display, window, area.x, area.y, static_cast<unsigned>(area.width),
                             static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (trap.sync() != 0 || !shot) {
        return image;
    }
    image.width = area.width;
    image.height = area.height;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    // Counts the mask's trailing zero bits: 0xff0000 gives 16, and a zero mask gives 0.
    const auto shiftOf = [](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return shift;
    };
    const int shifts[3] = {shiftOf(shot->red_mask), shiftOf(shot->green_mask), shiftOf(shot->blue_mask)};
    const unsigned long masks[3] = {shot->red_mask, shot->green_mask, shot->blue_mask};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            uint8_t* out = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                // Scales each channel to 0..255: an 8-bit channel has max 255 and stays as is,
                // while a 5-bit mask 0xf800 gives shift 11 and max 31, so raw 16 becomes 16 * 255
                // / 31 = 131.
                const unsigned long max = masks[c] >> shifts[c];
                out[c] = static_cast<uint8_t>(((pixel & masks[c]) >> shifts[c]) * 255 / (max ? max : 1));
            }
        }
    }
    XDestroyImage(shot);
    return image;
}

std::vector<NativeWindow>
findWindowsByTitle(NativeDisplay display, const std::string& title) {
    std::vector<NativeWindow> found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XErrorTrap trap(display);
    // Only the root's direct children are listed, bottom to top in stacking order; a failed query
    // returns no windows.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return found;
    }
    for (unsigned i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name) {
                found.push_back(children[i]);
            }
            XFree(name);
        }
    }
    if (children) {
        XFree(children);
    }
    // A child destroyed between the listing and XFetchName raises BadWindow, which the trap
    // swallows once this sync delivers it.
    trap.sync();
    return found;
}

} // namespace platform::window
