/*
 * DXGI: the factory, the one adapter (the OpenGL renderer of $DISPLAY) and its
 * outputs (the displays of the display layer).
 */
#pragma once

#include "com_object.h"

#include <string>

namespace orvix::gfx {

// Holds a copy of one display's values taken when EnumOutputs ran; later display changes show only
// in outputs enumerated afterwards.
class Output final : public ComObject<IDXGIOutput> {
public:
    Output(std::string device, RECT rect, UINT width, UINT height, UINT hz, UINT orientation);
    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** ppParent) override;
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_OUTPUT_DESC* pDesc) override;
    HRESULT STDMETHODCALLTYPE GetDisplayModeList(DXGI_FORMAT EnumFormat,
                                                 UINT Flags,
                                                 UINT* pNumModes,
                                                 DXGI_MODE_DESC* pDesc) override;

private:
    void* queryInterface(const GUID& riid) override;
    // The display layer's device name; GetDesc turns it into at most 31 ASCII characters.
    std::string device_;
    // Desktop rectangle as left, top, right and bottom edges.
    RECT rect_;
    UINT width_;
    UINT height_;
    // Refresh rate in hertz, 0 when the display layer gave none.
    UINT hz_;
    // Reduced modulo 4 by GetDesc into a DXGI rotation.
    UINT orientation_;
};

// Has no fields. Its description comes from the calling thread's OpenGL context and its outputs
// from the display layer, so every instance reports the same.
class Adapter final : public ComObject<IDXGIAdapter1> {
public:
    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** ppParent) override;
    HRESULT STDMETHODCALLTYPE EnumOutputs(UINT Output, IDXGIOutput** ppOutput) override;
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_ADAPTER_DESC* pDesc) override;
    HRESULT STDMETHODCALLTYPE GetDesc1(DXGI_ADAPTER_DESC1* pDesc) override;

private:
    void* queryInterface(const GUID& riid) override;
};

// Stateless; Adapter::GetParent and CreateDXGIFactory1 each make a new one.
class Factory final : public ComObject<IDXGIFactory1> {
public:
    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** ppParent) override;
    HRESULT STDMETHODCALLTYPE EnumAdapters(UINT Adapter, IDXGIAdapter** ppAdapter) override;
    HRESULT STDMETHODCALLTYPE EnumAdapters1(UINT Adapter, IDXGIAdapter1** ppAdapter) override;
    HRESULT STDMETHODCALLTYPE CreateSwapChain(IUnknown* pDevice,
                                              DXGI_SWAP_CHAIN_DESC* pDesc,
                                              IDXGISwapChain** ppSwapChain) override;

private:
    void* queryInterface(const GUID& riid) override;
};

/* Copies 8-bit text into a wide array, truncated and terminated. */
void toWide(const std::string& text, WCHAR* out, size_t capacity);

} // namespace orvix::gfx
