/*
 * Swap chain, targets, states and matrices of one eye window.
 */
#include "render/d3d11/d3d11_mode.h"

#include <cstdlib>
#include <cwchar>
#include <vector>

namespace orvix::render::d3d11 {
namespace {

/* The refresh rate of the first output's mode of exactly width x height; 0/1 when the
 * adapter has no output or no such mode (only vsync uses it). */
DXGI_RATIONAL
refreshRateFor(IDXGIAdapter* adapter, int width, int height) {
    // If several modes match width x height, the loop below keeps the last one listed.
    ComRef<IDXGIOutput> output;
    if (FAILED(adapter->EnumOutputs(0, output.out())))
        return {0, 1};
    UINT count = 0;
    // This is the two-call pattern: the first call only counts modes, the second fills a vector of
    // that size. A count of 0 returns before anything is allocated.
    if (FAILED(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, nullptr)) || count == 0)
        return {0, 1};
    std::vector<DXGI_MODE_DESC> modes(count);
    if (FAILED(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, modes.data())))
        return {0, 1};
    DXGI_RATIONAL rate{0, 1};
    for (UINT i = 0; i < count; ++i)
        if (modes[i].Width == static_cast<UINT>(width) && modes[i].Height == static_cast<UINT>(height))
            rate = modes[i].RefreshRate;
    return rate;
}

} // namespace

// If this runs again on the same object, each out() slot first releases what it held, so earlier
// objects are replaced rather than kept.
bool
D3D11Mode::initializeWindowed(ID3D11Device* device,
                              int width,
                              int height,
                              bool vsyncOn,
                              HWND window,
                              bool fullScreen,
                              float farZ,
                              float nearZ) {
    // These checks come before any member is written, so bad sizes or a null device leave the
    // object as it was.
    if (!device || width <= 0 || height <= 0)
        return false;
    vsync = vsyncOn;
    device_ = device;
    // context_ owns the reference GetImmediateContext adds, while device_ is only borrowed.
    device->GetImmediateContext(context_.out());

    ComRef<IDXGIFactory1> factory;
    if (FAILED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(factory.out()))))
        return false;
    ComRef<IDXGIAdapter> adapter;
    if (FAILED(factory->EnumAdapters(0, adapter.out())))
        return false;
    // The rate is looked up even when vsync is off, but only the swap chain description below uses
    // it, and only with vsync on.
    refreshRate_ = refreshRateFor(adapter.get(), width, height);
    DXGI_ADAPTER_DESC adapterDesc{};
    if (FAILED(adapter->GetDesc(&adapterDesc)))
        return false;
    // Integer division truncates: 8589934592 bytes becomes 8192.
    videoMemoryMiB = static_cast<int>(adapterDesc.DedicatedVideoMemory / 1024 / 1024);
    std::mbstate_t state{};
    const wchar_t* description = adapterDesc.Description;
    // At most 127 bytes are converted, so byte 127 of the zero-initialised array is never written
    // and the text stays terminated even when cut. A character the current C locale cannot convert
    // returns -1 and ends the set-up.
    if (std::wcsrtombs(adapterDescription, &description, sizeof adapterDescription - 1, &state) ==
        static_cast<size_t>(-1))
        return false;

    DXGI_SWAP_CHAIN_DESC chain{};
    chain.BufferCount = 1;
    chain.BufferDesc.Width = static_cast<UINT>(width);
    chain.BufferDesc.Height = static_cast<UINT>(height);
    chain.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    // With vsync off, the rate 0/1 leaves the refresh rate unspecified.
    chain.BufferDesc.RefreshRate = vsync ? refreshRate_ : DXGI_RATIONAL{0, 1};
    chain.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    chain.OutputWindow = window;
    chain.SampleDesc = {1, 0};
    chain.Windowed = fullScreen ? FALSE : TRUE;
    chain.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    if (FAILED(factory->CreateSwapChain(device, &chain, swapChain_.out())))
        return false;

    ComRef<ID3D11Texture2D> backBuffer;
    // backBuffer drops its reference when this function returns; the render-target view holds its
    // own reference to the texture.
    if (FAILED(swapChain_->GetBuffer(0, __uuidof(ID3D11Texture2D),
                                     reinterpret_cast<void**>(backBuffer.out()))) ||
        FAILED(device->CreateRenderTargetView(backBuffer.get(), nullptr, backBufferView_.out())))
        return false;

    // The depth buffer matches the swap chain size and uses a 24-bit depth / 8-bit stencil format,
    // the same format the depth view below is given.
    D3D11_TEXTURE2D_DESC depth{};
    depth.Width = static_cast<UINT>(width);
    depth.Height = static_cast<UINT>(height);
    depth.MipLevels = 1;
    depth.ArraySize = 1;
    depth.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    depth.SampleDesc = {1, 0};
    depth.Usage = D3D11_USAGE_DEFAULT;
    depth.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    if (FAILED(device->CreateTexture2D(&depth, nullptr, depthTexture_.out())))
        return false;

    if (FAILED(createDepthStencilState()))
        return false;
    // Stencil reference 1; the stencil functions in createDepthStencilState always pass, so the
    // reference does not decide the outcome.
    context_->OMSetDepthStencilState(depthState_.get(), 1);

    D3D11_DEPTH_STENCIL_VIEW_DESC depthViewDesc{};
    depthViewDesc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    depthViewDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    if (FAILED(device->CreateDepthStencilView(depthTexture_.get(), &depthViewDesc, depthView_.out())))
        return false;
    ID3D11RenderTargetView* target = backBufferView_.get();
    context_->OMSetRenderTargets(1, &target, depthView_.get());

    if (FAILED(createRasterizerState()))
        return false;
    context_->RSSetState(rasterizer_.get());

    const D3D11_VIEWPORT viewport{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
    context_->RSSetViewports(1, &viewport);
    // The matrices are set last, so a failure earlier in set-up leaves them at their previous
    // values.
    setMatrices(width, height, farZ, nearZ);
    return true;
}

HRESULT
D3D11Mode::createDepthStencilState() {
    D3D11_DEPTH_STENCIL_DESC depthState{};
    depthState.DepthEnable = TRUE;
    depthState.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    depthState.DepthFunc = D3D11_COMPARISON_LESS;
    depthState.StencilEnable = TRUE;
    depthState.StencilReadMask = 0xFF;
    depthState.StencilWriteMask = 0xFF;
    // The order of the fields is stencil-fail, depth-fail, pass, function. Where the depth test
    // fails, front faces add 1 to the stencil and back faces subtract 1.
    depthState.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP,
                            D3D11_COMPARISON_ALWAYS};
    depthState.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP,
                           D3D11_COMPARISON_ALWAYS};
    return device_->CreateDepthStencilState(&depthState, depthState_.out());
}

HRESULT
D3D11Mode::createRasterizerState() {
    D3D11_RASTERIZER_DESC rasterizer{};
    rasterizer.FillMode = D3D11_FILL_SOLID;
    // With no culling, back faces are rasterised and can reach the back-face stencil ops.
    rasterizer.CullMode = D3D11_CULL_NONE;
    rasterizer.DepthClipEnable = TRUE;
    return device_->CreateRasterizerState(&rasterizer, rasterizer_.out());
}

void
D3D11Mode::setMatrices(int width, int height, float farZ, float nearZ) {
    // The vertical fov is 45° and the aspect is width / height, for example 1920 / 1080 ≈ 1.778.
    // Direct mode passes 2560 x 1440, which gives the same 1.778.
    projection = perspectiveLeftHanded(3.14159265f / 4.0f,
                                       static_cast<float>(width) / static_cast<float>(height), nearZ, farZ);
    world = identityMatrix();
    // The 3.2 x 1.8 orthographic volume has the same 16:9 ratio.
    orthographic = orthographicLeftHanded(3.2f, 1.8f, nearZ, farZ);
}

void
D3D11Mode::bindBackBuffer(int width, int height) {
    // In direct mode, width and height are ignored; the current surface is bound at the panel
    // size.
    if (direct_) {
        bindDirectSurface();
        return;
    }
    ID3D11RenderTargetView* target = backBufferView_.get();
    context_->OMSetRenderTargets(1, &target, depthView_.get());
    const D3D11_VIEWPORT viewport{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
    context_->RSSetViewports(1, &viewport);
}

void
D3D11Mode::clear() {
    if (direct_) {
        clearDirectSurface();
        return;
    }
    const float black[4] = {0, 0, 0, 1};
    context_->ClearRenderTargetView(backBufferView_.get(), black);
    // Only depth is cleared, so stencil values carry over from frame to frame.
    context_->ClearDepthStencilView(depthView_.get(), D3D11_CLEAR_DEPTH, 1.0f, 0);
}

HRESULT
D3D11Mode::present() {
    if (direct_)
        return flipDirectSurface();
    // A sync interval of 1 waits for one vertical blank; 0 presents at once.
    return swapChain_->Present(vsync ? 1 : 0, 0);
}

} // namespace orvix::render::d3d11
