/*
 * The share group on GLX: pbuffer-backed contexts made with
 * GLX_ARB_create_context, sharing with a root context that is never current.
 * Fences are GL sync objects, which every context of the group can wait on.
 */
#include "gl_share_group.h"
#include "x_error_trap.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>

namespace orvix::gfx {

namespace {

// Guards gFences and every change to it. gGeneration is also bumped under it, but can be read
// without it.
std::mutex gFenceLock;
// The last fence each thread published, and a count of publications so a thread can
// skip the lock when nothing new was published.
std::map<const void*, GLsync> gFences;
// Starts at 0 like each thread's seenGeneration, so a thread first waits only after some thread
// has published.
std::atomic<uint64_t> gGeneration{0};

// OpenGL 3.3 core: the same attributes serve the root context and every thread's context, so all
// are created alike and can share objects.
const int kContextAttributes[] = {
    GLX_CONTEXT_MAJOR_VERSION_ARB,    3,   GLX_CONTEXT_MINOR_VERSION_ARB, 3, GLX_CONTEXT_PROFILE_MASK_ARB,
    GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
// The pbuffer only gives a thread's context a drawable to be current on when no window is bound.
const int kPbufferAttributes[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};

// Looked up by name on each call; a null result means the driver lacks GLX_ARB_create_context.
PFNGLXCREATECONTEXTATTRIBSARBPROC
createContextAttribs() {
    return reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
}

// The calling thread's context and its per-context objects; torn down at thread exit.
struct ThreadContext {
    Display* display = nullptr;
    GLXContext context = nullptr;
    GLXPbuffer pbuffer = 0;
    GLuint drawFramebuffer = 0;
    GLuint readFramebuffer = 0;
    GLuint vertexArray = 0;
    // The gGeneration value at which this thread last waited on the other threads' fences.
    uint64_t seenGeneration = 0;
    // Sticky: once set, enter returns false without retrying, both after a failed creation and
    // after teardown.
    bool failed = false;

    // Runs at thread exit for a thread that entered the group. GL calls need this context current,
    // so the thread's fence is deleted only when it is; otherwise the entry is just erased so no
    // thread waits on it again.
    ~ThreadContext() {
        if (!context) {
            return;
        }
        {
            // Taken because other threads iterate gFences in enter.
            std::lock_guard lock(gFenceLock);
            auto it = gFences.find(this);
            if (it != gFences.end()) {
                if (glXGetCurrentContext() == context) {
                    glDeleteSync(it->second);
                }
                gFences.erase(it);
            }
        }
        if (glXGetCurrentContext() == context) {
            // Work this thread left unpublished must still reach the shared objects.
            glFinish();
            glXMakeContextCurrent(display, None, None, nullptr);
        }
        // Objects made on this thread live on in the share group, since the root context is never
        // destroyed.
        glXDestroyContext(display, context);
        glXDestroyPbuffer(display, pbuffer);
        // Objects released later on this thread (by static destructors at exit) leave their
        // names to the share group instead of reviving a destroyed context.
        context = nullptr;
        failed = true;
    }
};

// One per thread; its destructor runs when the thread ends.
thread_local ThreadContext tContext;

} // namespace

GlShareGroup*
GlShareGroup::instance() {
    // The initialiser runs once even under concurrent first calls. A failed open is cached as
    // null, so it is never retried and later calls return null at once.
    static GlShareGroup* group = [] {
        auto* candidate = new GlShareGroup;
        if (!candidate->open()) {
            delete candidate;
            return static_cast<GlShareGroup*>(nullptr);
        }
        return candidate;
    }();
    return group;
}

bool
GlShareGroup::open() {
    // Up to 50 attempts 20 ms apart, so a display that comes up within about a second is still
    // found; the first attempt does not sleep.
    for (int attempt = 0; attempt < 50 && !display_; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        display_ = XOpenDisplay(nullptr);
    }
    if (!display_) {
        std::fprintf(stderr, "orvixgfx: cannot open the X display ($DISPLAY)\n");
        return false;
    }
    // Window and pbuffer bits in one configuration let the same contexts draw to the thread's
    // pbuffer and, through bindWindow, to windows. The configuration is double-buffered 8-bit RGB
    // with 24-bit depth and 8-bit stencil.
    const int configAttributes[] = {GLX_DRAWABLE_TYPE,
                                    GLX_WINDOW_BIT | GLX_PBUFFER_BIT,
                                    GLX_RENDER_TYPE,
                                    GLX_RGBA_BIT,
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
    GLXFBConfig* configs = glXChooseFBConfig(display_, DefaultScreen(display_), configAttributes, &count);
    if (!configs || count == 0) {
        std::fprintf(stderr, "orvixgfx: the display offers no RGBA window and pbuffer configuration\n");
        if (configs) {
            XFree(configs);
        }
        return false;
    }
    // glXChooseFBConfig sorts its matches best first, so the first is taken; the configuration
    // handle stays valid after the list is freed.
    fbConfig_ = configs[0];
    XFree(configs);
    auto create = createContextAttribs();
    if (!create) {
        std::fprintf(stderr, "orvixgfx: GLX_ARB_create_context is missing\n");
        return false;
    }
    // Context creation failures arrive as X errors, not just a null return; the trap catches them,
    // and a nonzero sync result counts as failure.
    platform::window::XErrorTrap trap(display_);
    // Root context: direct rendering and no share partner; every thread's context shares with it.
    rootContext_ = create(display_, static_cast<GLXFBConfig>(fbConfig_), nullptr, True, kContextAttributes);
    if (trap.sync() != 0 || !rootContext_) {
        std::fprintf(stderr, "orvixgfx: the display refused an OpenGL 3.3 core context\n");
        return false;
    }
    return true;
}

bool
GlShareGroup::enter() {
    ThreadContext& tc = tContext;
    if (tc.failed) {
        return false;
    }
    // First entry on this thread. It makes a context sharing with the root plus its own pbuffer,
    // and makes them current at once because GLEW and the per-context objects below need a current
    // context.
    if (!tc.context) {
        auto create = createContextAttribs();
        platform::window::XErrorTrap trap(display_);
        tc.display = display_;
        tc.context = create(display_, static_cast<GLXFBConfig>(fbConfig_),
                            static_cast<GLXContext>(rootContext_), True, kContextAttributes);
        tc.pbuffer = glXCreatePbuffer(display_, static_cast<GLXFBConfig>(fbConfig_), kPbufferAttributes);
        if (trap.sync() != 0 || !tc.context || !tc.pbuffer ||
            !glXMakeContextCurrent(display_, tc.pbuffer, tc.pbuffer, tc.context)) {
            std::fprintf(stderr, "orvixgfx: cannot make a context for this thread\n");
            tc.failed = true;
            return false;
        }
        // GLEW is initialised once per process, by the first thread whose context became current.
        // A failure is remembered and fails every later thread too.
        static std::once_flag glew;
        static bool glewReady = false;
        std::call_once(glew, [] {
            glewReady = glewInit() == GLEW_OK;
            // glewInit may leave GL_INVALID_ENUM from probing extensions the old way.
            while (glGetError() != GL_NO_ERROR) {
            }
        });
        if (!glewReady) {
            std::fprintf(stderr, "orvixgfx: glewInit failed\n");
            tc.failed = true;
            return false;
        }
        // Framebuffers and vertex arrays are container objects that OpenGL does not share between
        // contexts, so each thread makes its own.
        glGenFramebuffers(1, &tc.drawFramebuffer);
        glGenFramebuffers(1, &tc.readFramebuffer);
        glGenVertexArrays(1, &tc.vertexArray);
    } else if (glXGetCurrentContext() != tc.context &&
               !glXMakeContextCurrent(display_, tc.pbuffer, tc.pbuffer, tc.context)) {
        return false;
    }
    // Without a new publication the lock is skipped. Otherwise this thread's GPU command stream
    // waits for every other thread's latest fence; glWaitSync blocks the server, not this thread.
    const uint64_t generation = gGeneration.load(std::memory_order_acquire);
    if (generation != tc.seenGeneration) {
        std::lock_guard lock(gFenceLock);
        for (const auto& [owner, fence] : gFences) {
            if (owner != &tc) {
                glWaitSync(fence, 0, GL_TIMEOUT_IGNORED);
            }
        }
        // Reread under the lock. publish bumps the count while holding it, so this value matches
        // exactly the fences just waited on.
        tc.seenGeneration = gGeneration.load(std::memory_order_acquire);
    }
    return true;
}

void
GlShareGroup::publish() {
    ThreadContext& tc = tContext;
    if (!tc.context) {
        return;
    }
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Other contexts can only wait for a fence that reached the server.
    glFlush();
    std::lock_guard lock(gFenceLock);
    // Only the newest fence per thread is kept. It completes after all earlier work of the same
    // context, so deleting the previous one loses nothing.
    GLsync& slot = gFences[&tc];
    if (slot) {
        glDeleteSync(slot);
    }
    slot = fence;
    // Our own fence needs no wait, but fences of others published since we last looked do.
    const uint64_t before = gGeneration.fetch_add(1, std::memory_order_acq_rel);
    if (tc.seenGeneration == before) {
        tc.seenGeneration = before + 1;
    }
}

bool
GlShareGroup::bindWindow(unsigned long window) {
    ThreadContext& tc = tContext;
    if (!tc.context) {
        return false;
    }
    // Window 0 returns the context to its pbuffer; any other value is an X window, which GLX
    // requires to be compatible with the group's configuration.
    if (window == 0) {
        return glXMakeContextCurrent(display_, tc.pbuffer, tc.pbuffer, tc.context);
    }
    return glXMakeContextCurrent(display_, window, window, tc.context);
}

// These return 0 on a thread that never entered the group.
GLuint
GlShareGroup::drawFramebuffer() {
    return tContext.drawFramebuffer;
}

GLuint
GlShareGroup::readFramebuffer() {
    return tContext.readFramebuffer;
}

GLuint
GlShareGroup::vertexArray() {
    return tContext.vertexArray;
}

// Starts at 1, so 0 is never handed out; relaxed ordering is enough because only uniqueness is
// needed.
uint64_t
GlShareGroup::uniqueId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace orvix::gfx
