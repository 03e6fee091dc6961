/*
 * Presenting through GLX.
 */
#include "swap_chain.h"
#include "device.h"
#include "dxgi_objects.h"
#include "gl_share_group.h"
#include "x_error_trap.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>

namespace orvix::gfx {

namespace {

// The HWND carries an X window id, converted through uintptr_t.
unsigned long
windowOf(HWND window) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window));
}

// The window's size, or false when the server does not know the window.
bool
windowSize(Display* display, unsigned long window, unsigned& width, unsigned& height) {
    // An unknown id raises an X error that the trap absorbs; the size counts only when
    // XGetGeometry succeeds and the sync reports no error.
    platform::window::XErrorTrap trap(display);
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned border = 0;
    unsigned depth = 0;
    const Status ok = XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
    return trap.sync() == 0 && ok;
}

// The entry points are looked up once; the EXT call is preferred and the MESA call is the
// fallback. With neither extension listed, the interval stays as it is and nothing is reported.
// The MESA call applies to the current drawable, so it must run while the window is bound.
void
setSwapInterval(Display* display, unsigned long window, int interval) {
    static const auto ext = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
    static const auto mesa = reinterpret_cast<PFNGLXSWAPINTERVALMESAPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (ext && extensions && std::strstr(extensions, "GLX_EXT_swap_control")) {
        ext(display, window, interval);
    } else if (mesa && extensions && std::strstr(extensions, "GLX_MESA_swap_control")) {
        mesa(static_cast<unsigned>(interval));
    }
}

} // namespace

SwapChain::SwapChain(Device* device, const DXGI_SWAP_CHAIN_DESC& desc) : DeviceChild(device), desc_(desc) {
}

HRESULT
SwapChain::create(Device* device, const DXGI_SWAP_CHAIN_DESC& requested, IDXGISwapChain** out) {
    GlScope scope;
    if (!scope) {
        return DXGI_ERROR_UNSUPPORTED;
    }
    DXGI_SWAP_CHAIN_DESC desc = requested;
    unsigned width = 0;
    unsigned height = 0;
    // A null OutputWindow fails before any X request is made.
    if (!desc.OutputWindow ||
        !windowSize(scope.group().display(), windowOf(desc.OutputWindow), width, height)) {
        ORVIX_GFX_FAIL("CreateSwapChain", "OutputWindow is not a window of $DISPLAY");
        return DXGI_ERROR_INVALID_CALL;
    }
    // A zero dimension takes the window's own, so a 0×0 request on a 1280×720 window yields a
    // 1280×720 buffer.
    if (desc.BufferDesc.Width == 0) {
        desc.BufferDesc.Width = width;
    }
    if (desc.BufferDesc.Height == 0) {
        desc.BufferDesc.Height = height;
    }
    const FormatInfo* format = formatInfo(desc.BufferDesc.Format);
    // Depth formats, formats whose byte order is Other, and multisampling are refused.
    if (!format || format->depth || format->order == ByteOrder::Other || desc.SampleDesc.Count > 1) {
        ORVIX_GFX_FAIL("CreateSwapChain", "format %u or %u samples is not supported",
                       static_cast<unsigned>(desc.BufferDesc.Format), desc.SampleDesc.Count);
        return DXGI_ERROR_INVALID_CALL;
    }
    {
        // A trial bind checks that GLX can draw to the window; the window is unbound afterwards
        // whether the bind succeeded or failed.
        platform::window::XErrorTrap trap(scope.group().display());
        const bool bound = scope.group().bindWindow(windowOf(desc.OutputWindow)) && trap.sync() == 0;
        scope.group().bindWindow(0);
        if (!bound) {
            ORVIX_GFX_FAIL("CreateSwapChain",
                           "OpenGL cannot draw to the window (its visual has no GLX configuration)");
            return DXGI_ERROR_INVALID_CALL;
        }
    }
    // adopt takes the reference from new, so if makeBackBuffer fails the chain is released when
    // the Ref goes out of scope; share hands the caller its own reference.
    Ref<SwapChain> chain = Ref<SwapChain>::adopt(new SwapChain(device, desc));
    const HRESULT result = chain->makeBackBuffer();
    if (FAILED(result)) {
        return result;
    }
    *out = chain.share();
    return S_OK;
}

// The texture is both a render target and a shader resource; assigning backBuffer_ releases any
// previous buffer only after creation succeeds.
HRESULT
SwapChain::makeBackBuffer() {
    D3D11_TEXTURE2D_DESC texture{};
    texture.Width = desc_.BufferDesc.Width;
    texture.Height = desc_.BufferDesc.Height;
    texture.MipLevels = 1;
    texture.ArraySize = 1;
    texture.Format = desc_.BufferDesc.Format;
    texture.SampleDesc = {1, 0};
    texture.Usage = D3D11_USAGE_DEFAULT;
    texture.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    Texture* created = nullptr;
    const HRESULT result = Texture::create(device(), texture, nullptr, &created);
    if (FAILED(result)) {
        return result;
    }
    backBuffer_ = Ref<Texture>::adopt(created);
    return S_OK;
}

HRESULT
SwapChain::Present(UINT SyncInterval, UINT Flags) {
    // Only intervals 0 to 4 and no flags are accepted.
    if (SyncInterval > 4 || Flags != 0) {
        ORVIX_GFX_FAIL("Present", "sync interval %u (0 to 4) or flags 0x%x (0)", SyncInterval, Flags);
        return DXGI_ERROR_INVALID_CALL;
    }
    GlScope scope;
    if (!scope) {
        return DXGI_ERROR_DEVICE_REMOVED;
    }
    GlShareGroup& group = scope.group();
    Display* display = group.display();
    const unsigned long window = windowOf(desc_.OutputWindow);
    bool presented = false;
    {
        // The window belongs to someone else and may be gone at any moment: every X error of the
        // present becomes a failed result instead of ending the process.
        platform::window::XErrorTrap trap(display);
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        // The size is read at each present, so the blit always fills the window's current size.
        // Each step is synced before the next, so an X error stops the present before any drawing.
        if (XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) &&
            trap.sync() == 0 && group.bindWindow(window) && trap.sync() == 0) {
            blitToWindow(static_cast<GLint>(width), static_cast<GLint>(height));
            // The interval is changed only when it differs from the one last set.
            if (swapInterval_ != static_cast<int>(SyncInterval)) {
                setSwapInterval(display, window, static_cast<int>(SyncInterval));
                swapInterval_ = static_cast<int>(SyncInterval);
            }
            glXSwapBuffers(display, window);
            presented = trap.sync() == 0;
        }
        // The window is unbound whether or not the present succeeded.
        group.bindWindow(0);
    }
    if (!presented) {
        ORVIX_GFX_FAIL("Present", "the window is gone or cannot show OpenGL rendering");
        return DXGI_ERROR_INVALID_CALL;
    }
    // The group is published only after a successful present.
    group.publish();
    return S_OK;
}

// Copies the back buffer into the window's GL back buffer through the group's read framebuffer.
// Scissoring is switched off and writes to all colour channels are enabled, because both
// scissoring and the colour mask limit a blit.
void
SwapChain::blitToWindow(GLint windowWidth, GLint windowHeight) {
    GlShareGroup& group = *GlShareGroup::instance();
    const TextureStorage& buffer = *backBuffer_->storage();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, group.readFramebuffer());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffer.name, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const auto w = static_cast<GLint>(buffer.desc.Width);
    const auto h = static_cast<GLint>(buffer.desc.Height);
    const bool sameSize = w == windowWidth && h == windowHeight;
    // The buffer's first row is the top of the image; the window's is its bottom.
    glBlitFramebuffer(0, 0, w, h, 0, windowHeight, windowWidth, 0, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    // The texture is detached, so the shared read framebuffer no longer refers to it.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

HRESULT
SwapChain::GetBuffer(UINT Buffer, REFIID riid, void** ppSurface) {
    if (!ppSurface) {
        return E_INVALIDARG;
    }
    *ppSurface = nullptr;
    // Only buffer 0 exists.
    if (Buffer != 0) {
        return DXGI_ERROR_INVALID_CALL;
    }
    return backBuffer_->QueryInterface(riid, ppSurface);
}

HRESULT
SwapChain::GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) {
    if (!pDesc) {
        return E_INVALIDARG;
    }
    *pDesc = desc_;
    return S_OK;
}

// Fullscreen requests are ignored and always succeed.
HRESULT
SwapChain::SetFullscreenState(BOOL, IDXGIOutput*) {
    return S_OK;
}

HRESULT
SwapChain::ResizeBuffers(UINT, UINT Width, UINT Height, DXGI_FORMAT NewFormat, UINT) {
    // Our own reference plus none of the caller's.
    const UINT references = backBuffer_->AddRef();
    backBuffer_->Release();
    if (references > 2) {
        ORVIX_GFX_FAIL("ResizeBuffers", "a reference to the back buffer is still held");
        return DXGI_ERROR_INVALID_CALL;
    }
    GlScope scope;
    if (!scope) {
        return DXGI_ERROR_DEVICE_REMOVED;
    }
    unsigned width = 0;
    unsigned height = 0;
    if (!windowSize(scope.group().display(), windowOf(desc_.OutputWindow), width, height)) {
        return DXGI_ERROR_INVALID_CALL;
    }
    const DXGI_SWAP_CHAIN_DESC previous = desc_;
    // A zero width or height takes the window's current one.
    desc_.BufferDesc.Width = Width ? Width : width;
    desc_.BufferDesc.Height = Height ? Height : height;
    // DXGI_FORMAT_UNKNOWN keeps the current format.
    if (NewFormat != DXGI_FORMAT_UNKNOWN) {
        desc_.BufferDesc.Format = NewFormat;
    }
    const HRESULT result = makeBackBuffer();
    if (FAILED(result)) {
        // The old descriptor is restored on failure; the old back buffer stays too, since
        // makeBackBuffer replaces it only on success.
        desc_ = previous;
    }
    return result;
}

HRESULT
SwapChain::GetParent(REFIID riid, void** ppParent) {
    // Each call makes a new Factory; QueryInterface adds the caller's reference, and the Ref drops
    // its own on return.
    Ref<Factory> factory = Ref<Factory>::adopt(new Factory);
    return factory->QueryInterface(riid, ppParent);
}

HRESULT
SwapChain::GetDevice(REFIID riid, void** ppDevice) {
    return device()->QueryInterface(riid, ppDevice);
}

void*
SwapChain::queryInterface(const GUID& riid) {
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_IDXGIObject) ||
        sameId(riid, IID_IDXGIDeviceSubObject) || sameId(riid, IID_IDXGISwapChain)) {
        return static_cast<IDXGISwapChain*>(this);
    }
    return nullptr;
}

} // namespace orvix::gfx
