/*
 * The demo host's room drawn as a Direct3D 11 host draws it: its own HLSL
 * programs compiled with D3DCompile, a vertex buffer, and one render-target
 * texture per eye with a shared depth buffer. Used on the host's thread with
 * the device's immediate context.
 */
#pragma once

#include "eye_view.h"

#include <orvix_gfx.h>

#include <memory>
#include <string>

namespace demo {

class D3D11Scene {
public:
    /* Builds the programs, buffers, states and two width x height R8G8B8A8 eye targets on
     * device; nothing, with the reason in error, when any of them cannot be made. */
    static std::unique_ptr<D3D11Scene>
    create(ID3D11Device* device, int width, int height, std::string& error);
    ~D3D11Scene();
    D3D11Scene(const D3D11Scene&) = delete;
    D3D11Scene& operator=(const D3D11Scene&) = delete;

    /* Draws the room for eye 0 (left) or 1 (right). viewProjection takes world points to
     * clip space for column vectors (column-major storage); the depth test keeps the
     * greater depth, as the runtime's left-handed projection maps near to 1 and far
     * towards 0. eyePosition is the eye's world position (for the distance fog). */
    void render(int eye, const Mat4& viewProjection, const float eyePosition[3]);
    /* The texture of an eye's target, owned by the scene. */
    ID3D11Texture2D* texture(int eye) const { return targets_[eye]; }

private:
    explicit D3D11Scene(int width, int height) : width_(width), height_(height) {}
    bool build(ID3D11Device* device, std::string& error);

    int width_;
    int height_;
    ID3D11DeviceContext* context_ = nullptr;
    ID3D11VertexShader* vertexProgram_ = nullptr;
    ID3D11PixelShader* pixelProgram_ = nullptr;
    ID3D11InputLayout* layout_ = nullptr;
    ID3D11Buffer* vertices_ = nullptr;
    ID3D11Buffer* constants_ = nullptr;
    ID3D11RasterizerState* rasterizer_ = nullptr;
    ID3D11DepthStencilState* depthState_ = nullptr;
    ID3D11Texture2D* depth_ = nullptr;
    ID3D11DepthStencilView* depthView_ = nullptr;
    ID3D11Texture2D* targets_[2] = {};
    ID3D11RenderTargetView* targetViews_[2] = {};
    unsigned vertexCount_ = 0;
};

} // namespace demo
