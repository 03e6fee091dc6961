/*
 * The room through the Direct3D-style interface. The programs are the HLSL
 * counterparts of the OpenGL host's: flat shading lit from above, metre grid
 * lines on the planes, and fog into the sky colour with distance.
 */
#include "d3d11_scene.h"

#include "room_geometry.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace demo {

namespace {

// Both stages of the room come from this one source, compiled twice by entry point. The pixel
// stage shades at 0.35 plus 0.65 times the cosine to a fixed light, so a face turned away still
// keeps 35% of its colour. The surface alpha flag chooses grid lines: the plane is taken from the
// normal's dominant axis, and a line is drawn where a coordinate lies within 0.03 of a whole
// metre. Fog grows linearly and reaches the full sky tint at 30 m, so a point 15 m from the eye is
// half fogged.
const char* const kRoomProgram = R"(
cbuffer Scene : register(b0)
{
    float4x4 viewProjection; // column vectors: mul(viewProjection, p)
    float4 eyePosition;
};

struct VertexIn
{
    float3 position : POSITION;
    float3 normal : NORMAL;
    float4 surface : COLOR0;
};

struct PixelIn
{
    float4 position : SV_POSITION;
    float3 world : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float4 surface : TEXCOORD2;
};

PixelIn RoomVertex(VertexIn input)
{
    PixelIn output;
    output.position = mul(viewProjection, float4(input.position, 1.0));
    output.world = input.position;
    output.normal = input.normal;
    output.surface = input.surface;
    return output;
}

float4 RoomPixel(PixelIn input) : SV_TARGET
{
    float3 n = normalize(input.normal);
    float3 base = input.surface.rgb * (0.35 + 0.65 * max(dot(n, normalize(float3(0.4, 0.9, 0.3))), 0.0));
    if (input.surface.a > 0.5)
    {
        // Grid lines every metre on the plane's two axes.
        float3 a = abs(n);
        float2 plane = a.y > 0.5 ? input.world.xz : (a.x > 0.5 ? input.world.zy : input.world.xy);
        float2 g = abs(frac(plane) - 0.5);
        if (max(g.x, g.y) > 0.47)
            base *= 0.35;
    }
    float fog = saturate(distance(input.world, eyePosition.xyz) / 30.0);
    return float4(lerp(base, float3(0.55, 0.70, 0.90), fog), 1.0);
}
)";

/* The constant buffer's bytes: a column-major matrix (HLSL's default packing) and the eye. */
struct SceneConstants {
    // 16 plus 4 floats make 80 bytes. That is a multiple of 16, as a Direct3D 11 constant buffer's
    // ByteWidth must be.
    float viewProjection[16];
    // Only x, y and z are filled in by render; the fourth float stays zero.
    float eyePosition[4];
};

// Nulling the pointer after Release lets the destructor call this on every member, including those
// a failed build never created.
template <typename T>
void
release(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

/* Compiles one entry point of the room program; the compiler's message in error on failure. */
ID3DBlob*
compile(const char* entry, const char* target, std::string& error) {
    // The caller owns the returned code blob and must release it. The message blob is released
    // here whether compilation succeeded or not.
    ID3DBlob* code = nullptr;
    ID3DBlob* messages = nullptr;
    const HRESULT hr = D3DCompile(kRoomProgram, std::strlen(kRoomProgram), "room.hlsl", nullptr, nullptr,
                                  entry, target, D3DCOMPILE_ENABLE_STRICTNESS, 0, &code, &messages);
    // The compiler's log is copied by byte size rather than read as a C string, so the message
    // needs no terminator.
    if (FAILED(hr)) {
        error = std::string("D3DCompile ") + entry + ": " +
                (messages ? std::string(static_cast<const char*>(messages->GetBufferPointer()),
                                        messages->GetBufferSize())
                          : "no message");
    }
    release(messages);
    return SUCCEEDED(hr) ? code : nullptr;
}

// This returns true on failure so that calls can be chained with ||, where the first failing step
// stops the chain and fills error. For example, E_INVALIDARG from CreateInputLayout gives
// "CreateInputLayout failed (0x80070057)".
bool
failed(HRESULT hr, const char* what, std::string& error) {
    if (SUCCEEDED(hr))
        return false;
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (0x%08x)", what, static_cast<unsigned>(hr));
    error = text;
    return true;
}

} // namespace

std::unique_ptr<D3D11Scene>
D3D11Scene::create(ID3D11Device* device, int width, int height, std::string& error) {
    // When build fails, the unique_ptr is dropped here and the destructor releases whatever build
    // had already made.
    std::unique_ptr<D3D11Scene> scene(new D3D11Scene(width, height));
    if (!device || !scene->build(device, error))
        return nullptr;
    return scene;
}

bool
D3D11Scene::build(ID3D11Device* device, std::string& error) {
    // GetImmediateContext adds a reference to context_, which the destructor gives back.
    device->GetImmediateContext(&context_);

    ID3DBlob* vertexCode = compile("RoomVertex", "vs_5_0", error);
    // The pixel stage is compiled only after the vertex stage succeeded, so error keeps the first
    // compiler message.
    ID3DBlob* pixelCode = vertexCode ? compile("RoomPixel", "ps_5_0", error) : nullptr;
    bool ok = vertexCode && pixelCode &&
              !failed(device->CreateVertexShader(vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(),
                                                 nullptr, &vertexProgram_),
                      "CreateVertexShader", error) &&
              !failed(device->CreatePixelShader(pixelCode->GetBufferPointer(), pixelCode->GetBufferSize(),
                                                nullptr, &pixelProgram_),
                      "CreatePixelShader", error);
    if (ok) {
        // The offsets come from RoomVertex itself, so the layout follows that struct. COLOR index
        // 0 feeds the shader's COLOR0, whose alpha carries the grid flag.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, offsetof(RoomVertex, position),
             D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, offsetof(RoomVertex, normal),
             D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, offsetof(RoomVertex, colourAndGrid),
             D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        // The input layout is checked against the vertex bytecode's input signature, so it must be
        // created before the blobs are released below.
        ok = !failed(device->CreateInputLayout(elements, 3, vertexCode->GetBufferPointer(),
                                               vertexCode->GetBufferSize(), &layout_),
                     "CreateInputLayout", error);
    }
    release(vertexCode);
    release(pixelCode);
    if (!ok)
        return false;

    // The vertex count is kept for Draw, since the buffer is drawn as a plain triangle list with
    // no index buffer.
    const std::vector<RoomVertex> room = roomVertices();
    vertexCount_ = static_cast<unsigned>(room.size());
    D3D11_BUFFER_DESC vertexDesc{};
    vertexDesc.ByteWidth = static_cast<UINT>(room.size() * sizeof(RoomVertex));
    // An immutable buffer can only get its contents at creation, which is why vertexData is passed
    // to CreateBuffer.
    vertexDesc.Usage = D3D11_USAGE_IMMUTABLE;
    vertexDesc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    const D3D11_SUBRESOURCE_DATA vertexData{room.data(), 0, 0};
    D3D11_BUFFER_DESC constantDesc{};
    constantDesc.ByteWidth = sizeof(SceneConstants);
    // Dynamic usage with CPU write access is what lets render refill the buffer through Map with
    // WRITE_DISCARD on every call.
    constantDesc.Usage = D3D11_USAGE_DYNAMIC;
    constantDesc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    constantDesc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    if (failed(device->CreateBuffer(&vertexDesc, &vertexData, &vertices_), "vertex buffer", error) ||
        failed(device->CreateBuffer(&constantDesc, nullptr, &constants_), "constant buffer", error))
        return false;

    // The room is seen from inside and its quads wind both ways: draw every face.
    D3D11_RASTERIZER_DESC rasterizer{};
    rasterizer.FillMode = D3D11_FILL_SOLID;
    rasterizer.CullMode = D3D11_CULL_NONE;
    rasterizer.DepthClipEnable = TRUE;
    D3D11_DEPTH_STENCIL_DESC depthState{};
    depthState.DepthEnable = TRUE;
    depthState.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    // Depth is cleared to 0 in render, the farthest value under this test, so the first surface
    // drawn at any pixel passes.
    depthState.DepthFunc = D3D11_COMPARISON_GREATER;
    if (failed(device->CreateRasterizerState(&rasterizer, &rasterizer_), "rasterizer state", error) ||
        failed(device->CreateDepthStencilState(&depthState, &depthState_), "depth-stencil state", error))
        return false;

    // One depth buffer serves both eyes. The eyes are drawn one after the other and render clears
    // it each time.
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = static_cast<UINT>(width_);
    desc.Height = static_cast<UINT>(height_);
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    if (failed(device->CreateTexture2D(&desc, nullptr, &depth_), "depth texture", error) ||
        failed(device->CreateDepthStencilView(depth_, nullptr, &depthView_), "depth-stencil view", error))
        return false;
    // The same description is reused for the eye targets, changing only the format and the
    // binding.
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    // Shader-resource binding lets another stage sample the eye textures after they have been
    // drawn.
    desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    for (int eye = 0; eye < 2; ++eye) {
        if (failed(device->CreateTexture2D(&desc, nullptr, &targets_[eye]), "eye texture", error) ||
            failed(device->CreateRenderTargetView(targets_[eye], nullptr, &targetViews_[eye]),
                   "eye target view", error))
            return false;
    }
    return true;
}

D3D11Scene::~D3D11Scene() {
    // ClearState unbinds everything from the pipeline before the objects below are released.
    if (context_)
        context_->ClearState();
    for (int eye = 0; eye < 2; ++eye) {
        // Each view is released before the texture it was made from.
        release(targetViews_[eye]);
        release(targets_[eye]);
    }
    release(depthView_);
    release(depth_);
    release(depthState_);
    release(rasterizer_);
    release(constants_);
    release(vertices_);
    release(layout_);
    release(pixelProgram_);
    release(vertexProgram_);
    release(context_);
}

void
D3D11Scene::render(int eye, const Mat4& viewProjection, const float eyePosition[3]) {
    ID3D11RenderTargetView* target = targetViews_[eye];
    const float sky[4] = {kSkyColour[0], kSkyColour[1], kSkyColour[2], 1.0f};
    context_->ClearRenderTargetView(target, sky);
    // The depth clear value of 0 matches the GREATER test chosen in build.
    context_->ClearDepthStencilView(depthView_, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 0.0f, 0);
    context_->OMSetRenderTargets(1, &target, depthView_);
    context_->OMSetDepthStencilState(depthState_, 0);
    // The viewport covers the whole target with the full 0 to 1 depth range.
    const D3D11_VIEWPORT viewport{0, 0, static_cast<float>(width_), static_cast<float>(height_), 0, 1};
    context_->RSSetViewports(1, &viewport);
    context_->RSSetState(rasterizer_);

    D3D11_MAPPED_SUBRESOURCE mapped{};
    // WRITE_DISCARD hands back fresh memory, so the whole SceneConstants block is copied in, not
    // just the changed fields.
    if (SUCCEEDED(context_->Map(constants_, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) {
        SceneConstants constants{};
        std::memcpy(constants.viewProjection, viewProjection.data(), sizeof constants.viewProjection);
        // Only three floats are copied, so the eye position's fourth component stays at the zero
        // it was initialised to.
        std::memcpy(constants.eyePosition, eyePosition, 3 * sizeof(float));
        std::memcpy(mapped.pData, &constants, sizeof constants);
        context_->Unmap(constants_, 0);
    }
    const UINT stride = sizeof(RoomVertex);
    const UINT offset = 0;
    context_->IASetInputLayout(layout_);
    context_->IASetVertexBuffers(0, 1, &vertices_, &stride, &offset);
    context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context_->VSSetShader(vertexProgram_, nullptr, 0);
    context_->VSSetConstantBuffers(0, 1, &constants_);
    context_->PSSetShader(pixelProgram_, nullptr, 0);
    context_->PSSetConstantBuffers(0, 1, &constants_);
    // This draws all vertices of the room from vertex 0 as a triangle list, using the shaders and
    // constants bound just above.
    context_->Draw(vertexCount_, 0);
    // Hand the context back with no target bound (the eye output samples these textures next)
    // and the default depth and rasterizer states rather than this scene's reversed depth test.
    ID3D11RenderTargetView* none = nullptr;
    context_->OMSetRenderTargets(1, &none, nullptr);
    context_->OMSetDepthStencilState(nullptr, 0);
    context_->RSSetState(nullptr);
}

} // namespace demo
