/*
 * The C entry points: argument checks, then the objects. Nothing thrown
 * inside crosses this boundary.
 */
#include "blob.h"
#include "device.h"
#include "dxgi_objects.h"
#include "gl_share_group.h"
#include "hlsl_compiler.h"

#include <exception>
#include <new>

using namespace orvix::gfx;

namespace {

// Runs an entry point's body; an exception becomes a line on standard error and E_FAIL
// (E_OUTOFMEMORY for an allocation failure).
template <typename Body>
HRESULT
guarded(const char* name, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "orvixgfx: %s: out of memory\n", name);
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvixgfx: %s: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "orvixgfx: %s: unexpected failure\n", name);
    }
    // Reached only after an exception other than bad_alloc. Outputs the entry point cleared before
    // calling guarded stay null unless the body had already set them.
    return E_FAIL;
}

// Accepts only an explicit adapter with driver type UNKNOWN, or no adapter with HARDWARE,
// REFERENCE, SOFTWARE or WARP. The adapter itself is read only in this check.
HRESULT
createDevice(IDXGIAdapter* adapter,
             D3D_DRIVER_TYPE driverType,
             const D3D_FEATURE_LEVEL* levels,
             UINT levelCount,
             ID3D11Device** ppDevice,
             D3D_FEATURE_LEVEL* pFeatureLevel,
             ID3D11DeviceContext** ppImmediateContext) {
    if (adapter ? driverType != D3D_DRIVER_TYPE_UNKNOWN
                : (driverType == D3D_DRIVER_TYPE_UNKNOWN || driverType == D3D_DRIVER_TYPE_NULL ||
                   driverType > D3D_DRIVER_TYPE_WARP)) {
        std::fprintf(stderr, "orvixgfx: D3D11CreateDevice: driver type %d with%s adapter\n", driverType,
                     adapter ? "" : "out");
        return E_INVALIDARG;
    }
    // A positive count with a null list is rejected, while a null list with count 0 means the
    // default level.
    if (levelCount > 0 && !levels) {
        return E_INVALIDARG;
    }
    // Picks the first requested level at or below 11_0, in the caller's order. {11_1, 11_0, 10_1}
    // gives 11_0 because 11_1 is skipped, {10_0, 11_0} gives 10_0, and a null or empty list gives
    // 11_0. A list with nothing at or below 11_0 fails with DXGI_ERROR_UNSUPPORTED.
    D3D_FEATURE_LEVEL chosen = D3D_FEATURE_LEVEL_11_0;
    if (levels && levelCount > 0) {
        bool found = false;
        for (UINT i = 0; i < levelCount && !found; ++i) {
            if (levels[i] <= D3D_FEATURE_LEVEL_11_0) {
                chosen = levels[i];
                found = true;
            }
        }
        if (!found) {
            std::fprintf(stderr,
                         "orvixgfx: D3D11CreateDevice: no requested feature level at or below 11_0\n");
            return DXGI_ERROR_UNSUPPORTED;
        }
    }
    // The share group and this thread's context must exist before a device is made. The check
    // comes before *pFeatureLevel is written, so a failure leaves it untouched.
    GlScope scope;
    if (!scope) {
        return DXGI_ERROR_UNSUPPORTED;
    }
    if (pFeatureLevel) {
        *pFeatureLevel = chosen;
    }
    // The device is built with the chosen level, and each out pointer is filled only when the
    // caller asked for it.
    Ref<Device> device = Ref<Device>::adopt(new Device(chosen));
    if (ppImmediateContext) {
        device->GetImmediateContext(ppImmediateContext);
    }
    if (ppDevice) {
        *ppDevice = device.share();
    }
    return S_OK;
}

} // namespace

extern "C" {

// The software module, flags and SDK version parameters are unnamed and ignored.
ORVIX_GFX_API HRESULT WINAPI
D3D11CreateDevice(IDXGIAdapter* pAdapter,
                  D3D_DRIVER_TYPE DriverType,
                  HMODULE,
                  UINT,
                  const D3D_FEATURE_LEVEL* pFeatureLevels,
                  UINT FeatureLevels,
                  UINT,
                  ID3D11Device** ppDevice,
                  D3D_FEATURE_LEVEL* pFeatureLevel,
                  ID3D11DeviceContext** ppImmediateContext) {
    // Cleared before any check, so every early failure, including a rejected driver type, leaves
    // them null.
    if (ppDevice) {
        *ppDevice = nullptr;
    }
    if (ppImmediateContext) {
        *ppImmediateContext = nullptr;
    }
    return guarded("D3D11CreateDevice", [&] {
        return createDevice(pAdapter, DriverType, pFeatureLevels, FeatureLevels, ppDevice, pFeatureLevel,
                            ppImmediateContext);
    });
}

// Makes a new factory on each call. For an IID the factory does not implement, QueryInterface's
// result is returned and *ppFactory stays null.
ORVIX_GFX_API HRESULT WINAPI
CreateDXGIFactory1(REFIID riid, void** ppFactory) {
    if (!ppFactory) {
        return E_INVALIDARG;
    }
    *ppFactory = nullptr;
    return guarded("CreateDXGIFactory1", [&] {
        Ref<Factory> factory = Ref<Factory>::adopt(new Factory);
        return factory->QueryInterface(riid, ppFactory);
    });
}

// The two flag words are ignored. Outputs are cleared first so every early return leaves them
// null; the arguments are then gathered into an HlslSource and compiled.
ORVIX_GFX_API HRESULT WINAPI
D3DCompile(LPCVOID pSrcData,
           SIZE_T SrcDataSize,
           LPCSTR pSourceName,
           const D3D_SHADER_MACRO* pDefines,
           ID3DInclude* pInclude,
           LPCSTR pEntrypoint,
           LPCSTR pTarget,
           UINT,
           UINT,
           ID3DBlob** ppCode,
           ID3DBlob** ppErrorMsgs) {
    if (ppCode) {
        *ppCode = nullptr;
    }
    if (ppErrorMsgs) {
        *ppErrorMsgs = nullptr;
    }
    // Source, entry point and target are required; a zero SrcDataSize with a non-null pointer is
    // accepted and compiles empty text.
    if (!pSrcData || !pEntrypoint || !pTarget) {
        return E_INVALIDARG;
    }
    return guarded("D3DCompile", [&] {
        HlslSource source;
        source.text.assign(static_cast<const char*>(pSrcData), SrcDataSize);
        // Sources often end with their terminating NUL included in the size.
        while (!source.text.empty() && source.text.back() == '\0') {
            source.text.pop_back();
        }
        if (pSourceName) {
            source.name = pSourceName;
        }
        source.entryPoint = pEntrypoint;
        source.target = pTarget;
        // Defines end at the first entry with a null Name, and a null Definition becomes "1", so
        // {"USE_FOG", null} reaches the compiler as #define USE_FOG 1.
        for (const D3D_SHADER_MACRO* m = pDefines; m && m->Name; ++m) {
            source.defines.emplace_back(m->Name, m->Definition ? m->Definition : "1");
        }
        if (pInclude) {
            // Adapts the caller's ID3DInclude to the compiler's callback. The lambda holds
            // pInclude as a raw pointer and is used only by compileHlsl within this call.
            source.include = [pInclude](const std::string& name, bool system, std::string& text) {
                LPCVOID data = nullptr;
                UINT bytes = 0;
                // The parent-data argument is passed as null, so a handler gets no record of the
                // including file.
                if (FAILED(pInclude->Open(system ? D3D_INCLUDE_SYSTEM : D3D_INCLUDE_LOCAL, name.c_str(),
                                          nullptr, &data, &bytes))) {
                    return false;
                }
                // The text is copied before Close because the handler's buffer is only lent until
                // Close.
                text.assign(static_cast<const char*>(data), bytes);
                pInclude->Close(data);
                return true;
            };
        }
        HlslResult result = compileHlsl(source);
        // A failed compile returns E_FAIL, with the messages as an error blob when one was asked
        // for.
        if (!result.ok) {
            if (ppErrorMsgs) {
                *ppErrorMsgs = Blob::ofText(result.messages);
            }
            return E_FAIL;
        }
        // On success the messages are warnings; an empty log leaves *ppErrorMsgs null.
        if (ppErrorMsgs && !result.messages.empty()) {
            *ppErrorMsgs = Blob::ofText(result.messages); // warnings
        }
        if (ppCode) {
            // The blob holds serialize's output for the compiled ShaderCode, byte for byte.
            const std::string code = serialize(result.code);
            *ppCode = new Blob(std::vector<uint8_t>(code.begin(), code.end()));
        }
        return S_OK;
    });
}

ORVIX_GFX_API HRESULT WINAPI
D3DCreateBlob(SIZE_T Size, ID3DBlob** ppBlob) {
    if (!ppBlob) {
        return E_INVALIDARG;
    }
    *ppBlob = nullptr;
    // Size 0 gives an empty blob and any other size is zero-filled; an allocation failure returns
    // E_OUTOFMEMORY through guarded.
    return guarded("D3DCreateBlob", [&] {
        *ppBlob = new Blob(std::vector<uint8_t>(Size, 0));
        return S_OK;
    });
}

} // extern "C"
