/*
 * The DXGI objects. Outputs are read from the display layer at each
 * enumeration, so a display set that changed shows at the next EnumOutputs.
 */
#include "dxgi_objects.h"
#include "device.h"
#include "gl_share_group.h"
#include "swap_chain.h"

#include "display.h"

#include <GL/glx.h>
#include <GL/glxext.h>

namespace orvix::gfx {

// Converts byte by byte. Each byte below 0x80 is copied as its own code and any other byte becomes
// '?', so a UTF-8 name like "Écran" yields two '?' for the two bytes of É. At most capacity - 1
// characters are copied before the terminator is written at out[i]; with capacity 32, a 40-byte
// name keeps its first 31 bytes.
void
toWide(const std::string& text, WCHAR* out, size_t capacity) {
    size_t i = 0;
    for (; i + 1 < capacity && i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out[i] = c < 0x80 ? static_cast<WCHAR>(c) : L'?';
    }
    out[i] = 0;
}

/* ------------------------------------------------------------------ Output */

Output::Output(std::string device, RECT rect, UINT width, UINT height, UINT hz, UINT orientation)
    : device_(std::move(device)), rect_(rect), width_(width), height_(height), hz_(hz),
      orientation_(orientation) {
}

// Each call builds a new Adapter instead of keeping the one that enumerated this output. Adapter
// holds no state, so any instance reports the same. The caller's reference comes from
// QueryInterface, and the adopted one goes away with the Ref.
HRESULT
Output::GetParent(REFIID riid, void** ppParent) {
    Ref<Adapter> adapter = Ref<Adapter>::adopt(new Adapter);
    return adapter->QueryInterface(riid, ppParent);
}

HRESULT
Output::GetDesc(DXGI_OUTPUT_DESC* pDesc) {
    if (!pDesc) {
        return E_INVALIDARG;
    }
    *pDesc = {};
    // DeviceName holds 32 WCHARs, so the display layer's name is cut to 31 characters plus the
    // terminator.
    toWide(device_, pDesc->DeviceName, 32);
    pDesc->DesktopCoordinates = rect_;
    // AttachedToDesktop is reported TRUE for every output.
    pDesc->AttachedToDesktop = TRUE;
    // orientation_ is reduced modulo 4 and added to IDENTITY: 0 gives IDENTITY, 1 ROTATE90, 2
    // ROTATE180, 3 ROTATE270, and 5 wraps to ROTATE90.
    pDesc->Rotation = static_cast<DXGI_MODE_ROTATION>(DXGI_MODE_ROTATION_IDENTITY + orientation_ % 4);
    return S_OK;
}

// Lists at most one mode, the output's current size and refresh rate, and only for the four 8-bit
// RGBA/BGRA formats (plain and sRGB); every other format lists none, and Flags is ignored. With
// pDesc null it reports the count. Otherwise *pNumModes is read as the array's capacity and
// overwritten with the number written, so a capacity of 0 gets 0 modes and S_OK.
HRESULT
Output::GetDisplayModeList(DXGI_FORMAT EnumFormat, UINT, UINT* pNumModes, DXGI_MODE_DESC* pDesc) {
    if (!pNumModes) {
        return E_INVALIDARG;
    }
    const bool eightBit =
        EnumFormat == DXGI_FORMAT_R8G8B8A8_UNORM || EnumFormat == DXGI_FORMAT_B8G8R8A8_UNORM ||
        EnumFormat == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB || EnumFormat == DXGI_FORMAT_B8G8R8A8_UNORM_SRGB;
    const UINT available = eightBit ? 1 : 0;
    if (!pDesc) {
        *pNumModes = available;
        return S_OK;
    }
    const UINT count = std::min(*pNumModes, available);
    for (UINT i = 0; i < count; ++i) {
        pDesc[i] = {};
        pDesc[i].Width = width_;
        pDesc[i].Height = height_;
        // A refresh rate of 0, which EnumOutputs stores when the display layer has no settings, is
        // reported as 60/1 so callers never receive a zero rate.
        pDesc[i].RefreshRate = {hz_ ? hz_ : 60, 1};
        // The mode echoes the requested format, so an sRGB request gets an sRGB mode.
        pDesc[i].Format = EnumFormat;
    }
    *pNumModes = count;
    return S_OK;
}

void*
Output::queryInterface(const GUID& riid) {
    // IUnknown, IDXGIObject and IDXGIOutput all resolve to the same IDXGIOutput pointer, so
    // IUnknown identity comparisons match; any other IID yields null.
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_IDXGIObject) || sameId(riid, IID_IDXGIOutput)) {
        return static_cast<IDXGIOutput*>(this);
    }
    return nullptr;
}

/* ----------------------------------------------------------------- Adapter */

HRESULT
Adapter::GetParent(REFIID riid, void** ppParent) {
    // The factory keeps no record of its adapters, so a new one is made for each call; the
    // caller's reference comes from QueryInterface.
    Ref<Factory> factory = Ref<Factory>::adopt(new Factory);
    return factory->QueryInterface(riid, ppParent);
}

// Reads the display layer's current output list on every call, so index N means whatever display
// is Nth now. An index at or past the count gives DXGI_ERROR_NOT_FOUND with *ppOutput left null.
HRESULT
Adapter::EnumOutputs(UINT index, IDXGIOutput** ppOutput) {
    if (!ppOutput) {
        return E_INVALIDARG;
    }
    *ppOutput = nullptr;
    auto& backend = platform::display::activeBackend();
    const auto outputs = backend.outputs();
    if (index >= outputs.size()) {
        return DXGI_ERROR_NOT_FOUND;
    }
    const auto& output = outputs[index];
    // Converts origin and size to RECT edges: x 1920, y 0, width 1280, height 1024 becomes left
    // 1920, top 0, right 3200, bottom 1024.
    const RECT rect = {output.rect.x, output.rect.y, output.rect.x + output.rect.width,
                       output.rect.y + output.rect.height};
    // The current mode's size may differ from the desktop rectangle. When the display layer
    // reports no settings, the rectangle's size is used and refresh and orientation fall back to
    // 0, which GetDesc maps to IDENTITY and GetDisplayModeList to 60 Hz.
    const auto settings = backend.currentSettings(output.device);
    const UINT width = settings ? static_cast<UINT>(settings->width) : static_cast<UINT>(output.rect.width);
    const UINT height =
        settings ? static_cast<UINT>(settings->height) : static_cast<UINT>(output.rect.height);
    const UINT hz = settings ? static_cast<UINT>(settings->frequency) : 0;
    const UINT orientation = settings ? static_cast<UINT>(settings->orientation) : 0;
    *ppOutput = new Output(output.device, rect, width, height, hz, orientation);
    return S_OK;
}

// DXGI_ADAPTER_DESC1 begins with the same fields as DXGI_ADAPTER_DESC and only adds Flags, so
// copying the first sizeof(DXGI_ADAPTER_DESC) bytes gives the older form. GetDesc1 zeroes its
// description before anything can fail, so a failure still copies out a zeroed description
// together with the error code.
HRESULT
Adapter::GetDesc(DXGI_ADAPTER_DESC* pDesc) {
    if (!pDesc) {
        return E_INVALIDARG;
    }
    DXGI_ADAPTER_DESC1 desc1{};
    const HRESULT result = GetDesc1(&desc1);
    std::memcpy(pDesc, &desc1, sizeof *pDesc);
    return result;
}

HRESULT
Adapter::GetDesc1(DXGI_ADAPTER_DESC1* pDesc) {
    if (!pDesc) {
        return E_INVALIDARG;
    }
    *pDesc = {};
    // glGetString and the GLX query need a current context. Without the share group or this
    // thread's context, the call fails with DXGI_ERROR_UNSUPPORTED and a zeroed description.
    GlScope scope;
    if (!scope) {
        return DXGI_ERROR_UNSUPPORTED;
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Description holds 128 WCHARs; a null renderer string falls back to the name "OpenGL".
    toWide(renderer ? renderer : "OpenGL", pDesc->Description, 128);
    // Mesa reports its memory through GLX_MESA_query_renderer; other drivers leave it 0.
    using QueryInteger = Bool (*)(int, unsigned int*);
    auto query = reinterpret_cast<QueryInteger>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryCurrentRendererIntegerMESA")));
    unsigned int megabytes = 0;
    if (query && query(GLX_RENDERER_VIDEO_MEMORY_MESA, &megabytes)) {
        // Widened to SIZE_T before multiplying, so the product is not computed in 32-bit unsigned
        // int. Where SIZE_T is 64 bits, 8192 MB gives 8589934592 bytes.
        pDesc->DedicatedVideoMemory = static_cast<SIZE_T>(megabytes) * 1024 * 1024;
    }
    return S_OK;
}

void*
Adapter::queryInterface(const GUID& riid) {
    // Both adapter IIDs return the IDXGIAdapter1 pointer, which also serves as IDXGIAdapter,
    // IDXGIObject and IUnknown because each of these interfaces derives from the one before.
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_IDXGIObject) || sameId(riid, IID_IDXGIAdapter) ||
        sameId(riid, IID_IDXGIAdapter1)) {
        return static_cast<IDXGIAdapter1*>(this);
    }
    return nullptr;
}

/* ----------------------------------------------------------------- Factory */

HRESULT
Factory::GetParent(REFIID, void** ppParent) {
    // The factory is the top of this hierarchy. No parent is returned, the out pointer is cleared
    // when given, and the result is always E_NOINTERFACE.
    if (ppParent) {
        *ppParent = nullptr;
    }
    return E_NOINTERFACE;
}

// Forwards to EnumAdapters1; the IDXGIAdapter1 it returns is also an IDXGIAdapter. When ppAdapter
// is null, the adapter EnumAdapters1 made is released again and its result is still returned.
HRESULT
Factory::EnumAdapters(UINT index, IDXGIAdapter** ppAdapter) {
    IDXGIAdapter1* adapter = nullptr;
    const HRESULT result = EnumAdapters1(index, &adapter);
    if (ppAdapter) {
        *ppAdapter = adapter;
    } else if (adapter) {
        adapter->Release();
    }
    return result;
}

HRESULT
Factory::EnumAdapters1(UINT index, IDXGIAdapter1** ppAdapter) {
    if (!ppAdapter) {
        return E_INVALIDARG;
    }
    *ppAdapter = nullptr;
    // One adapter exists, at index 0, and only when the share group could be opened. Without an X
    // display or an OpenGL 3.3 core context, even index 0 gives DXGI_ERROR_NOT_FOUND.
    if (index > 0 || !GlShareGroup::instance()) {
        return DXGI_ERROR_NOT_FOUND;
    }
    *ppAdapter = new Adapter;
    return S_OK;
}

HRESULT
Factory::CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc, IDXGISwapChain** ppSwapChain) {
    if (!pDevice || !pDesc || !ppSwapChain) {
        return DXGI_ERROR_INVALID_CALL;
    }
    *ppSwapChain = nullptr;
    ID3D11Device* device = nullptr;
    // An object that does not answer IID_ID3D11Device is rejected before the cast below. The
    // reference the query added is adopted, so it is released when held leaves scope after
    // SwapChain::create returns.
    if (FAILED(pDevice->QueryInterface(IID_ID3D11Device, reinterpret_cast<void**>(&device)))) {
        ORVIX_GFX_FAIL("CreateSwapChain", "the device is not a device of this library");
        return DXGI_ERROR_INVALID_CALL;
    }
    Ref<Device> held = Ref<Device>::adopt(static_cast<Device*>(device));
    return SwapChain::create(held.get(), *pDesc, ppSwapChain);
}

void*
Factory::queryInterface(const GUID& riid) {
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_IDXGIObject) || sameId(riid, IID_IDXGIFactory) ||
        sameId(riid, IID_IDXGIFactory1)) {
        return static_cast<IDXGIFactory1*>(this);
    }
    return nullptr;
}

} // namespace orvix::gfx
