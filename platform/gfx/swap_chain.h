/*
 * A swap chain on an X11 window: one back-buffer texture that Present
 * stretches onto the window (the window's size is read at each Present) and
 * swaps, with the calling thread's context bound to the window for that moment.
 */
#pragma once

#include "resources.h"

namespace orvix::gfx {

class SwapChain final : public ComObject<IDXGISwapChain>, public DeviceChild {
public:
    static HRESULT create(Device* device, const DXGI_SWAP_CHAIN_DESC& desc, IDXGISwapChain** out);

    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** ppParent) override;
    HRESULT STDMETHODCALLTYPE GetDevice(REFIID riid, void** ppDevice) override;
    HRESULT STDMETHODCALLTYPE Present(UINT SyncInterval, UINT Flags) override;
    HRESULT STDMETHODCALLTYPE GetBuffer(UINT Buffer, REFIID riid, void** ppSurface) override;
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) override;
    HRESULT STDMETHODCALLTYPE SetFullscreenState(BOOL Fullscreen, IDXGIOutput* pTarget) override;
    HRESULT STDMETHODCALLTYPE ResizeBuffers(
        UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat, UINT SwapChainFlags) override;

private:
    SwapChain(Device* device, const DXGI_SWAP_CHAIN_DESC& desc);
    void* queryInterface(const GUID& riid) override;
    HRESULT makeBackBuffer();
    void blitToWindow(GLint windowWidth, GLint windowHeight);

    DXGI_SWAP_CHAIN_DESC desc_;
    Ref<Texture> backBuffer_;
    int swapInterval_ = -1; // as last set on the window
};

} // namespace orvix::gfx
