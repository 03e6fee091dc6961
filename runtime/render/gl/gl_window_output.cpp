/*
 * The two-window output. The windows' contexts share the host's objects, so
 * the programs and the quad are made once in the host's context; vertex
 * arrays and framebuffers are not shared and are made per context. Each eye
 * is drawn into its window's own framebuffer, which the swap presents.
 */
#include "render/gl/gl_window_output.h"

#include "api/log.h"
#include "display.h"
#include "render/gl/gl_entry_points.h"
#include "render/gl/gl_errors.h"
#include "render/gl/gl_program.h"
#include "render/gl/gl_quad.h"
#include "render/warp/shader_texts.h"

#include <GL/glx.h>

namespace orvix::render {

namespace pw = platform::window;

namespace {

constexpr const char* kTitles[2] = {"Kyv left", "Kyv right"};
constexpr size_t kMaxDeviceName = 31; // display names are compared as 32-byte records hold them

// Waits at most this long for the host's rendering of a frame's textures.
constexpr GLuint64 kHostFenceTimeoutNs = 1000000000;

/* The desktop rectangle of the display named name, if one is. */
bool
findMonitor(const std::string& name, pw::Rect& rect) {
    for (const auto& output : platform::display::activeBackend().outputs()) {
        if (output.device.substr(0, kMaxDeviceName) == name) {
            rect = {output.rect.x, output.rect.y, output.rect.width, output.rect.height};
            return true;
        }
    }
    return false;
}

/* The state a window's context starts with. */
void
setInitialState() {
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    reportGlErrors("a panel window's initial state"); // a core context refuses the fixed-function part
}

} // namespace

pw::PanelWindow*
GLWindowOutput::window(int eye) const {
    pw::PanelWindow* w = windows_[eye == 0 ? 0 : 1].get();
    return w && w->alive() ? w : nullptr;
}

int
GLWindowOutput::initialize(pw::NativeContext hostContext,
                           const std::string& leftMonitor,
                           const std::string& rightMonitor) {
    const pw::ContextBinding host = pw::currentBinding();
    if (!hostContext || host.context != hostContext || !ensureGlEntryPoints()) {
        log().write(LogLevel::error,
                    "attachDevice: the host's OpenGL context must be current on the calling thread");
        return -1;
    }
    display_ = host.display;
    hostContext_ = hostContext;

    // The off-screen framebuffer proves the host's context can render at panel size.
    GLint hostFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &hostFramebuffer);
    offscreenTex_ = createTexture(width_, height_);
    glGenFramebuffers(1, &offscreenFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo_);
    glGenRenderbuffers(1, &depthRenderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, 2 * width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer_);
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &drawBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, offscreenTex_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(hostFramebuffer));
    if (!complete) {
        return -1;
    }

    programs_ = buildWarpPrograms();
    quadBuffer_ = createQuadBuffer();
    glFlush(); // the windows' contexts use these objects next

    const std::string* names[2] = {&leftMonitor, &rightMonitor};
    for (int eye = 0; eye < 2; ++eye) {
        pw::Rect rect;
        if (!findMonitor(*names[eye], rect)) {
            log().printf(LogLevel::warn, "attachDevice: no display named \"%s\"; \"%s\" is not shown",
                         names[eye]->c_str(), kTitles[eye]);
            continue;
        }
        auto window = pw::PanelWindow::open(display_, kTitles[eye], rect);
        if (window && window->createContext(hostContext) && window->makeCurrent()) {
            setInitialState();
            windows_[eye] = std::move(window);
        } else if (window) {
            log().printf(LogLevel::error, "attachDevice: no context sharing the host's objects for \"%s\"",
                         kTitles[eye]);
        }
    }

    pw::PanelWindow* first = windows_[0] ? windows_[0].get() : windows_[1].get();
    int result = 0;
    if (first && first->makeCurrent()) {
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) {
            log().write(LogLevel::error, "Failed to initialize GLEW");
            result = -1;
        } else {
            reportGlErrors("glewInit"); // it may probe extensions the old way
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glEnable(GL_CULL_FACE);
            plainProgram_ = buildProgram(kPlainVertexProgram, {kPlainFragmentProgram});
            drawTexLoc_ = glGetUniformLocation(plainProgram_, "drawTex");
            glGenVertexArrays(1, &vao_);
            glBindVertexArray(vao_);
            for (int eye = 0; eye < 2; ++eye) {
                if (windows_[eye] && windows_[eye]->makeCurrent()) {
                    glGenVertexArrays(1, &vaoWindow_[eye]);
                    glBindVertexArray(vaoWindow_[eye]);
                    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
                }
            }
            reportGlErrors("attachDevice: the panel windows' objects");
        }
    } else {
        result = -1;
    }
    pw::restoreBinding(host);
    return result;
}

void
GLWindowOutput::drawEye(int eye, GLuint texture, float shift) {
    pw::PanelWindow& window = *windows_[eye];
    const pw::Rect rect = window.rect();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, rect.width, rect.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindVertexArray(vaoWindow_[eye]);
    drawWarpedEye(programs_, coverage_[eye], texture, eye == 0 ? -1.0f : 1.0f, shift, rect.width,
                  rect.height);
}

void
GLWindowOutput::drawFrame(GLuint left, GLuint right, const EyePair& lensCentres) {
    const pw::ContextBinding entry = pw::currentBinding();
    // The host rendered the textures in its own context: the windows' contexts wait for that
    // work before sampling them.
    GLsync hostDone = nullptr;
    if (entry.context && entry.context == hostContext_) {
        hostDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
    }

    const GLuint textures[2] = {left, right};
    const float shifts[2] = {-lensCentres.left, lensCentres.right};
    for (int eye = 0; eye < 2; ++eye) {
        if (!window(eye) || !windows_[eye]->makeCurrent()) {
            continue;
        }
        if (hostDone) {
            glClientWaitSync(hostDone, 0, kHostFenceTimeoutNs);
        }
        drawEye(eye, textures[eye], shifts[eye]);
        windows_[eye]->swapBuffers();
    }
    if (hostDone) {
        glDeleteSync(hostDone);
    }
    for (auto& w : windows_) {
        if (w) {
            w->pumpEvents();
        }
    }
    pw::restoreBinding(entry);
}

/* Per-context objects go with their context; shared ones are deleted in a context of the
 * share group that is still there: the host's when it is current, else a window's. */
GLWindowOutput::~GLWindowOutput() {
    if (!display_) {
        return;
    }
    pw::ContextBinding entry = pw::currentBinding();
    for (const auto& w : windows_) {
        if (w && entry.context == w->context()) {
            entry = {}; // that context goes with its window
        }
    }
    if (entry.context && entry.context == hostContext_ && offscreenFbo_) {
        glDeleteFramebuffers(1, &offscreenFbo_);
    }
    pw::PanelWindow* any = window(0) ? window(0) : window(1);
    const bool hostCurrent = entry.context && entry.context == hostContext_;
    if (hostCurrent || (any && any->makeCurrent())) {
        glDeleteRenderbuffers(1, &depthRenderbuffer_);
        glDeleteTextures(1, &offscreenTex_);
        glDeleteProgram(plainProgram_);
        deleteWarpPrograms(programs_);
        glDeleteBuffers(1, &quadBuffer_);
        coverage_[0].release();
        coverage_[1].release();
    }
    for (auto& w : windows_) {
        w.reset(); // its context, with the vertex arrays made in it, goes with it
    }
    pw::restoreBinding(entry);
}

} // namespace orvix::render
