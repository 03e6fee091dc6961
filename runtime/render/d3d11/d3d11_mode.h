/*
 * The device side of one eye window: the host's device and immediate context,
 * a one-buffer swap chain on the window, the back buffer's target with a depth
 * buffer, the depth-stencil and rasterizer states, and the projection, world
 * and orthographic matrices.
 */
#pragma once

#include "render/d3d11/com_ref.h"
#include "render/d3d11/eye_camera.h"

#include <orvix_gfx.h>

#include <cstdint>
#include <memory>

namespace platform::dmdriver {
struct DisplayRecord;
}

namespace orvix::render::d3d11 {

/* The render-target format of a direct-mode display mode's colour format code; UNKNOWN for
 * codes without one. */
DXGI_FORMAT directModeTargetFormat(uint32_t colourFormat);

class D3D11Mode {
public:
    D3D11Mode();
    ~D3D11Mode();
    D3D11Mode(const D3D11Mode&) = delete;
    D3D11Mode& operator=(const D3D11Mode&) = delete;

    /* Windowed set-up on the host's device (borrowed: not released). False on any failure;
     * what was made so far stays and is released by the destructor. */
    bool initializeWindowed(ID3D11Device* device,
                            int width,
                            int height,
                            bool vsync,
                            HWND window,
                            bool fullScreen,
                            float farZ,
                            float nearZ);

    /* Direct-mode set-up on the host's device for a display of the direct-mode driver: acquires
     * it, sets its first mode and makes four surfaces of that mode to flip in turn, each with a
     * 1440 x 2560 depth buffer. Every failure is shown as a message box titled
     * "D3D11Mode::InitializeDirectMode" and gives false. */
    bool initializeDirectMode(ID3D11Device* device,
                              const platform::dmdriver::DisplayRecord& display,
                              float farZ,
                              float nearZ);

    /* Binds the back buffer and depth buffer with the viewport (0, 0, width, height); in direct
     * mode the current surface and its depth buffer with the viewport (0, 0, 1440, 2560). */
    void bindBackBuffer(int width, int height);
    void clear();
    /* Windowed: presents the swap chain. Direct mode: flushes, flips the display to the current
     * surface and moves on to the next of the four. */
    HRESULT present();

    bool directMode() const { return direct_ != nullptr; }
    /* Direct mode: the surface the next frame draws into (0 to 3), and the display's frame event,
     * signalled at each flip (null when windowed). */
    int surfaceIndex() const;
    /* Direct mode: how many frames were flipped so far. */
    uint64_t flipCount() const;
    void* frameEvent() const;

    ID3D11Device* device() const { return device_; }
    ID3D11DeviceContext* context() const { return context_.get(); }
    ID3D11RasterizerState* rasterizerState() const { return rasterizer_.get(); }
    ID3D11DepthStencilState* depthStencilState() const { return depthState_.get(); }
    IDXGISwapChain* swapChain() const { return swapChain_.get(); }

    bool vsync = false;
    int videoMemoryMiB = 0;
    char adapterDescription[128] = {};
    Matrix4 projection = identityMatrix();
    Matrix4 world = identityMatrix();
    Matrix4 orthographic = identityMatrix();

private:
    ID3D11Device* device_ = nullptr;
    ComRef<ID3D11DeviceContext> context_;
    ComRef<IDXGISwapChain> swapChain_;
    ComRef<ID3D11RenderTargetView> backBufferView_;
    ComRef<ID3D11Texture2D> depthTexture_;
    ComRef<ID3D11DepthStencilState> depthState_;
    ComRef<ID3D11DepthStencilView> depthView_;
    ComRef<ID3D11RasterizerState> rasterizer_;
    DXGI_RATIONAL refreshRate_{0, 1};

    HRESULT createDepthStencilState();
    HRESULT createRasterizerState();
    void setMatrices(int width, int height, float farZ, float nearZ);
    bool initializeDirectSurfaces();
    void bindDirectSurface();
    void clearDirectSurface();
    HRESULT flipDirectSurface();

    struct DirectSurfaces;
    std::unique_ptr<DirectSurfaces> direct_; // null when windowed
};

} // namespace orvix::render::d3d11
