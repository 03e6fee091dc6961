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

namespace orvix::render::d3d11 {

class D3D11Mode {
public:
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

    /* Binds the back buffer and depth buffer with the viewport (0, 0, width, height). */
    void bindBackBuffer(int width, int height);
    void clear();
    HRESULT present();

    ID3D11Device* device() const { return device_; }
    ID3D11DeviceContext* context() const { return context_.get(); }
    ID3D11RasterizerState* rasterizerState() const { return rasterizer_.get(); }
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
};

} // namespace orvix::render::d3d11
