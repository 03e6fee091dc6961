/*
 * The eye quad's pipeline objects and its draw.
 */
#include "render/d3d11/eye_quad.h"

#include "message_box.h"
#include "render/d3d11/eye_quad_geometry.h"
#include "render/warp/shader_texts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace orvix::render::d3d11 {
namespace {

// Holds the eye quad's Direct3D objects and draws it. buildGeometry uploads the vertices, four
// index lists and a 512 x 512 mipmapped placeholder texture; buildPrograms compiles the vertex
// program, the primary warp, alternate warp and pass-through pixel programs, an optional
// transparent one, the constant buffers and the sampler. setTexture makes a view of the host's
// texture. draw uploads the transposed matrices and the warp parameters, binds everything, and
// either draws the quad once or draws it in the bands lensBands works out under scissor
// rectangles: transparent outside the lens span, warped inside it. lensBands keeps its last result
// under a key of all its inputs.
ComRef<ID3D11Buffer>
makeBuffer(ID3D11Device* device, UINT bytes, UINT bind, const void* initial) {
    D3D11_BUFFER_DESC desc{};
    desc.ByteWidth = bytes;
    desc.BindFlags = bind;
    // A buffer with initial data is a default-usage one; without data it is dynamic and
    // CPU-writable, and upload refills it through a discarding Map.
    if (initial) {
        desc.Usage = D3D11_USAGE_DEFAULT;
    } else {
        desc.Usage = D3D11_USAGE_DYNAMIC;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    }
    D3D11_SUBRESOURCE_DATA data{};
    data.pSysMem = initial;
    ComRef<ID3D11Buffer> buffer;
    // A failed creation gives an empty reference, which the callers check.
    if (FAILED(device->CreateBuffer(&desc, initial ? &data : nullptr, buffer.out())))
        buffer.reset();
    return buffer;
}

template <typename Indices>
ComRef<ID3D11Buffer>
makeIndexBuffer(ID3D11Device* device, const Indices& indices) {
    // sizeof the container gives the byte count only for a fixed array whose elements are stored
    // inline, such as std::array.
    return makeBuffer(device, static_cast<UINT>(sizeof indices), D3D11_BIND_INDEX_BUFFER, indices.data());
}

/* Compiles one program; a compile error goes to error.log and a box titled boxTitle. */
ComRef<ID3DBlob>
compileProgram(const char* source, const char* entry, const char* target, const char* boxTitle) {
    ComRef<ID3DBlob> code;
    ComRef<ID3DBlob> errors;
    const HRESULT hr = D3DCompile(source, std::strlen(source), nullptr, nullptr, nullptr, entry, target,
                                  D3DCOMPILE_ENABLE_STRICTNESS, 0, code.out(), errors.out());
    if (SUCCEEDED(hr))
        return code;
    // When no error text comes back, the result is just empty and no box is shown; error.log is
    // overwritten by each failing compile.
    if (errors) {
        if (std::FILE* log = std::fopen("error.log", "wb")) {
            std::fwrite(errors->GetBufferPointer(), 1, errors->GetBufferSize(), log);
            std::fclose(log);
        }
        platform::showMessageBox(boxTitle, "Check error.log");
    }
    code.reset();
    return code;
}

/* The host's matrices are row-vector ones; the programs' matrices are column-major. */
void
writeTransposed(float* out, const float* m) {
    // Row r and column c move to column r and row c: m[1] (row 0, column 1) goes to out[4].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[column * 4 + row] = m[row * 4 + column];
}

bool
upload(ID3D11DeviceContext* context, ID3D11Buffer* buffer, const void* bytes, size_t size) {
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // The discarding map gives fresh memory; size must not exceed the buffer's width (192 for the
    // matrices, 256 for the parameters).
    if (FAILED(context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        return false;
    std::memcpy(mapped.pData, bytes, size);
    context->Unmap(buffer, 0);
    return true;
}

// What the warp programs return beyond the lens, for the part of the quad they are not run on.
const char* const kTransparentProgram =
    "struct PixelInputType{float4 position : SV_POSITION;float2 uv : TEXCOORD0;};\n"
    "float4 PTransparent(PixelInputType input) : SV_TARGET\n"
    "{\n"
    "\treturn float4(0.0f, 0.0f, 0.0f, 0.0f);\n"
    "}\n";

} // namespace

bool
EyeQuad::BandKey::operator==(const BandKey& other) const {
    // The floats are compared exactly, so any change at all makes lensBands work the bands out
    // again.
    return matrices == other.matrices && prm == other.prm && width == other.width && height == other.height &&
           indices == other.indices && startIndex == other.startIndex && program == other.program;
}

EyeQuadSources
defaultEyeQuadSources() {
    return {kHlslVertexProgram, kHlslPrimaryDistortion, kHlslAlternateDistortion, kHlslPassThrough};
}

bool
EyeQuad::buildGeometry(ID3D11Device* device, ID3D11DeviceContext* context, int geometryMode) {
    EyeQuadGeometry geometry = buildEyeQuadGeometry(geometryMode, quadDepth);
    if (directMode)
        turnDirectModeQuads(geometry, panelValue);
    geometry_ = geometry;
    // New geometry makes any stored bands stale.
    bandsKnown_ = false;
    vertexBuffer_ = makeBuffer(device, static_cast<UINT>(sizeof geometry.vertices), D3D11_BIND_VERTEX_BUFFER,
                               geometry.vertices.data());
    // draw picks the index buffer by the QuadIndices value cast to int, so these four slots follow
    // that enum's order.
    indexBuffers_[0] = makeIndexBuffer(device, geometry.plainIndices);
    indexBuffers_[1] = makeIndexBuffer(device, geometry.sideBySideIndices);
    indexBuffers_[2] = makeIndexBuffer(device, geometry.reprojectionIndices);
    indexBuffers_[3] = makeIndexBuffer(device, geometry.directModeIndices);
    if (!vertexBuffer_ || !indexBuffers_[0] || !indexBuffers_[1] || !indexBuffers_[2] || !indexBuffers_[3])
        return false;

    // Shown until the host hands over a texture.
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = 512;
    desc.Height = 512;
    // MipLevels 0 asks for the full chain (10 levels for 512); automatic mip generation needs both
    // the render-target and the shader-resource bind.
    desc.MipLevels = 0;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
    desc.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS;
    if (FAILED(device->CreateTexture2D(&desc, nullptr, placeholder_.out())))
        return false;
    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc{};
    viewDesc.Format = desc.Format;
    viewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    viewDesc.Texture2D.MostDetailedMip = 0;
    // -1 lets the view cover every mip level.
    viewDesc.Texture2D.MipLevels = static_cast<UINT>(-1);
    if (FAILED(device->CreateShaderResourceView(placeholder_.get(), &viewDesc, placeholderView_.out())))
        return false;
    context->GenerateMips(placeholderView_.get());
    return true;
}

bool
EyeQuad::buildPrograms(ID3D11Device* device, const EyeQuadSources& sources) {
    // All four programs are compiled before any object is made, so a compile error stops here with
    // a box naming the stage.
    ComRef<ID3DBlob> vertexCode = compileProgram(sources.vertex, "TextureVertexShader", "vs_5_0", "vert");
    if (!vertexCode)
        return false;
    ComRef<ID3DBlob> passCode = compileProgram(sources.passThrough, "PNothing", "ps_5_0", "pix");
    if (!passCode)
        return false;
    ComRef<ID3DBlob> alternateCode = compileProgram(sources.alternateWarp, "PDistort", "ps_5_0", "pix");
    if (!alternateCode)
        return false;
    ComRef<ID3DBlob> primaryCode = compileProgram(sources.primaryWarp, "PDistort", "ps_5_0", "pix");
    if (!primaryCode)
        return false;

    if (FAILED(device->CreateVertexShader(vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(),
                                          nullptr, vertexProgram_.out())))
        return false;
    // This order (primary, alternate, pass-through) is what pixelPrograms_ holds at 0, 1 and 2,
    // and draw indexes it by the PixelProgram value.
    ID3DBlob* pixelCode[3] = {primaryCode.get(), alternateCode.get(), passCode.get()};
    for (int i = 0; i < 3; ++i)
        if (FAILED(device->CreatePixelShader(pixelCode[i]->GetBufferPointer(), pixelCode[i]->GetBufferSize(),
                                             nullptr, pixelPrograms_[i].out())))
            return false;

    // A float3 position followed by a float2 uv; this has to match QuadVertex, whose size is the
    // stride draw binds.
    const D3D11_INPUT_ELEMENT_DESC layout[2] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT,
         D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    if (FAILED(device->CreateInputLayout(layout, 2, vertexCode->GetBufferPointer(),
                                         vertexCode->GetBufferSize(), inputLayout_.out())))
        return false;

    // Only the warp texts the band arithmetic follows may be left out beyond the lens.
    transparentProgram_.reset();
    // The check compares pointers, not texts: only the built-in warp strings enable the
    // transparent program, and an equal text held elsewhere does not.
    if (sources.primaryWarp == kHlslPrimaryDistortion && sources.alternateWarp == kHlslAlternateDistortion) {
        ComRef<ID3DBlob> transparentCode =
            compileProgram(kTransparentProgram, "PTransparent", "ps_5_0", "pix");
        // A failure here is not fatal; without the transparent program, draw always draws the quad
        // whole.
        if (!transparentCode || FAILED(device->CreatePixelShader(transparentCode->GetBufferPointer(),
                                                                 transparentCode->GetBufferSize(), nullptr,
                                                                 transparentProgram_.out())))
            transparentProgram_.reset();
    }
    // Changed programs may warp differently, so the stored bands are dropped.
    bandsKnown_ = false;

    // 192 bytes hold three 4 x 4 float matrices (3 x 64); sizeof warpParameters must fit in the
    // 256.
    matrixBuffer_ = makeBuffer(device, 192, D3D11_BIND_CONSTANT_BUFFER, nullptr);
    parameterBuffer_ = makeBuffer(device, 256, D3D11_BIND_CONSTANT_BUFFER, nullptr);
    if (!matrixBuffer_ || !parameterBuffer_)
        return false;

    D3D11_SAMPLER_DESC sampler{};
    sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    // Wrap addressing repeats the texture for uv outside 0..1.
    sampler.AddressU = D3D11_TEXTURE_ADDRESS_WRAP;
    sampler.AddressV = D3D11_TEXTURE_ADDRESS_WRAP;
    sampler.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    sampler.MaxAnisotropy = 1;
    sampler.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    sampler.MaxLOD = FLT_MAX;
    return SUCCEEDED(device->CreateSamplerState(&sampler, sampler_.out()));
}

void
EyeQuad::setTexture(ID3D11Device* device, ID3D11Texture2D* texture) {
    // A null texture is ignored, and the same texture pointer keeps its existing view, so a view
    // is not rebuilt on every frame.
    if (!texture || texture == viewTexture_)
        return;
    D3D11_TEXTURE2D_DESC textureDesc{};
    texture->GetDesc(&textureDesc);
    D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
    // fixedFormat makes the view use viewFormat instead of the texture's own format.
    desc.Format = fixedFormat ? viewFormat : textureDesc.Format;
    desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    desc.Texture2D.MostDetailedMip = 0;
    desc.Texture2D.MipLevels = static_cast<UINT>(-1);
    ComRef<ID3D11ShaderResourceView> made;
    // A texture no view can be made of keeps the previous view; the next frame tries again.
    if (FAILED(device->CreateShaderResourceView(texture, &desc, made.out())))
        return;
    view_ = std::move(made);
    viewTexture_ = texture;
}

bool
EyeQuad::draw(ID3D11DeviceContext* context,
              const float world[16],
              const float view[16],
              const float projection[16],
              QuadIndices indices,
              UINT startIndex,
              PixelProgram program,
              ID3D11ShaderResourceView* source) {
    if (!context) {
        platform::showMessageBox("Error", "No device context fail.");
        return false;
    }
    float matrices[48];
    writeTransposed(matrices, world);
    writeTransposed(matrices + 16, view);
    writeTransposed(matrices + 32, projection);
    if (!matrixBuffer_ || !upload(context, matrixBuffer_.get(), matrices, sizeof matrices)) {
        platform::showMessageBox("Error", "SetShaderParameters fail.");
        return false;
    }
    ID3D11Buffer* matrixBuffer = matrixBuffer_.get();
    context->VSSetConstantBuffers(0, 1, &matrixBuffer);
    // An explicit source comes first, then the host's texture, then the placeholder.
    ID3D11ShaderResourceView* shown = source ? source : view_ ? view_.get() : placeholderView_.get();
    context->PSSetShaderResources(0, 1, &shown);
    // The pass-through program reads no warp parameters, so only warp programs get register 1
    // filled.
    if (program != PixelProgram::passThrough) {
        if (!parameterBuffer_ ||
            !upload(context, parameterBuffer_.get(), warpParameters, sizeof warpParameters)) {
            platform::showMessageBox("Error", "SetWarp fail.");
            return false;
        }
        ID3D11Buffer* parameterBuffer = parameterBuffer_.get();
        context->PSSetConstantBuffers(1, 1, &parameterBuffer);
    }
    context->IASetInputLayout(inputLayout_.get());
    context->VSSetShader(vertexProgram_.get(), nullptr, 0);
    context->PSSetShader(pixelPrograms_[static_cast<int>(program)].get(), nullptr, 0);
    ID3D11SamplerState* sampler = sampler_.get();
    context->PSSetSamplers(0, 1, &sampler);
    ID3D11Buffer* vertexBuffer = vertexBuffer_.get();
    const UINT stride = sizeof(QuadVertex);
    const UINT offset = 0;
    context->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
    context->IASetIndexBuffer(indexBuffers_[static_cast<int>(indices)].get(), DXGI_FORMAT_R32_UINT, 0);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // Band drawing is tried only for a warp program with warpInLensOnly set and a transparent
    // program built; when drawInBands declines, the quad is drawn once in full below.
    lastDrawInLensOnly_ = program != PixelProgram::passThrough && warpInLensOnly && transparentProgram_ &&
                          drawInBands(context, world, view, projection, indices, startIndex, program);
    if (!lastDrawInLensOnly_)
        context->DrawIndexed(kEyeQuadIndexCount, startIndex, 0);
    return true;
}

const std::vector<WarpBand>*
EyeQuad::lensBands(const float world[16],
                   const float view[16],
                   const float projection[16],
                   const D3D11_VIEWPORT& viewport,
                   QuadIndices indices,
                   UINT startIndex,
                   PixelProgram program) {
    BandKey key;
    std::copy(world, world + 16, key.matrices.begin());
    std::copy(view, view + 16, key.matrices.begin() + 16);
    std::copy(projection, projection + 16, key.matrices.begin() + 32);
    std::copy(warpParameters, warpParameters + 4, key.prm.begin());
    key.width = viewport.Width;
    key.height = viewport.Height;
    key.indices = indices;
    key.startIndex = startIndex;
    key.program = program;
    // A stored failure is returned as well, so a rejected setup is not checked again while its
    // inputs stay the same.
    if (bandsKnown_ && key == bandKey_)
        return bandsUsable_ ? &bands_ : nullptr;
    bandKey_ = key;
    bandsKnown_ = true;
    // The key is stored as known but not usable before the checks, so every early return below
    // stores a failure.
    bandsUsable_ = false;
    bands_.clear();

    const uint32_t* list = geometry_.plainIndices.data();
    size_t listSize = geometry_.plainIndices.size();
    switch (indices) {
    case QuadIndices::plain:
        break;
    case QuadIndices::sideBySide:
        list = geometry_.sideBySideIndices.data();
        listSize = geometry_.sideBySideIndices.size();
        break;
    case QuadIndices::reprojection:
        list = geometry_.reprojectionIndices.data();
        listSize = geometry_.reprojectionIndices.size();
        break;
    case QuadIndices::directMode:
        list = geometry_.directModeIndices.data();
        listSize = geometry_.directModeIndices.size();
        break;
    }
    const int width = static_cast<int>(viewport.Width);
    const int height = static_cast<int>(viewport.Height);
    // Scissor rectangles are whole pixels: the viewport has to start and end on them.
    if (startIndex + kEyeQuadIndexCount > listSize || width <= 0 || height <= 0 ||
        static_cast<float>(width) != viewport.Width || static_cast<float>(height) != viewport.Height ||
        viewport.TopLeftX != static_cast<float>(static_cast<int>(viewport.TopLeftX)) ||
        viewport.TopLeftY != static_cast<float>(static_cast<int>(viewport.TopLeftY)))
        return nullptr;
    // Both triangles of the quad have to give the same map, or the bands would hold only one.
    PixelToUv maps[2];
    // Each of the quad's two triangles, made of indices startIndex..+2 and startIndex+3..+5, gives
    // its own pixel-to-uv map.
    for (int t = 0; t < 2; ++t) {
        const QuadVertex* corners[3];
        for (int c = 0; c < 3; ++c) {
            const uint32_t index = list[startIndex + static_cast<UINT>(t * 3 + c)];
            if (index >= geometry_.vertices.size())
                return nullptr;
            corners[c] = &geometry_.vertices[index];
        }
        if (!trianglePixelToUv(corners, world, view, projection, viewport.Width, viewport.Height, maps[t]))
            return nullptr;
    }
    const double a[6] = {maps[0].u0, maps[0].dudx, maps[0].dudy, maps[0].v0, maps[0].dvdx, maps[0].dvdy};
    const double b[6] = {maps[1].u0, maps[1].dudx, maps[1].dudy, maps[1].v0, maps[1].dvdx, maps[1].dvdy};
    // Relative tolerance: for a value of 100 the maps may differ by 1.01e-4.
    for (int i = 0; i < 6; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-6 * (1.0 + std::fabs(a[i])))
            return nullptr;
    // The primary warp takes 0.7 and any other program 0.6; pass-through never reaches here.
    const float keystone = program == PixelProgram::primaryWarp ? 0.7f : 0.6f;
    bands_ = warpBands(maps[0], warpParameters, keystone, width, height);
    bandsUsable_ = true;
    return &bands_;
}

bool
EyeQuad::drawInBands(ID3D11DeviceContext* context,
                     const float world[16],
                     const float view[16],
                     const float projection[16],
                     QuadIndices indices,
                     UINT startIndex,
                     PixelProgram program) {
    UINT viewportCount = 1;
    D3D11_VIEWPORT viewport{};
    // Only the first viewport is read; the bands follow it alone.
    context->RSGetViewports(&viewportCount, &viewport);
    if (viewportCount == 0)
        return false;
    const std::vector<WarpBand>* bands =
        lensBands(world, view, projection, viewport, indices, startIndex, program);
    if (!bands)
        return false;

    // A null state means the default rasterizer state is bound.
    ComRef<ID3D11RasterizerState> callerState;
    context->RSGetState(callerState.out());
    // The scissoring copy is remade only when the caller's state object changes; twinOf_ keeps a
    // reference, so the pointer it is compared with stays valid.
    if (!scissoringTwin_ || twinOf_.get() != callerState.get()) {
        D3D11_RASTERIZER_DESC desc{};
        // For the default state these three fields are set by hand, and the rest stay zero.
        if (callerState) {
            callerState->GetDesc(&desc);
        } else {
            desc.FillMode = D3D11_FILL_SOLID;
            desc.CullMode = D3D11_CULL_BACK;
            desc.DepthClipEnable = TRUE;
        }
        // A caller that scissors already gets the whole quad drawn under its own rectangle.
        if (desc.ScissorEnable)
            return false;
        desc.ScissorEnable = TRUE;
        ComRef<ID3D11Device> device;
        context->GetDevice(device.out());
        // Cleared first, so a failed creation leaves no copy of an older state and the next frame
        // tries again.
        scissoringTwin_.reset();
        if (!device || FAILED(device->CreateRasterizerState(&desc, scissoringTwin_.out())))
            return false;
        twinOf_ = std::move(callerState);
    }

    // lensBands has already checked that the viewport's origin and size are whole pixels.
    const LONG left = static_cast<LONG>(viewport.TopLeftX);
    const LONG top = static_cast<LONG>(viewport.TopLeftY);
    const LONG width = static_cast<LONG>(viewport.Width);
    context->RSSetState(scissoringTwin_.get());
    // The pixels sets are disjoint, so the order of the draws changes nothing; grouped by
    // program, the program changes twice.
    context->PSSetShader(transparentProgram_.get(), nullptr, 0);
    for (const WarpBand& band : *bands) {
        // Example: width 1280 and a band with first 200 and last 1080 give outside columns 0..200
        // and 1080..1280 and inside columns 200..1080, all offset by left, over the band's rows.
        const D3D11_RECT outside[2] = {{left, top + band.top, left + band.first, top + band.bottom},
                                       {left + band.last, top + band.top, left + width, top + band.bottom}};
        for (const D3D11_RECT& rect : outside) {
            // A band that reaches the viewport's edge leaves an empty outside rectangle there.
            if (rect.right <= rect.left)
                continue;
            context->RSSetScissorRects(1, &rect);
            context->DrawIndexed(kEyeQuadIndexCount, startIndex, 0);
        }
    }
    context->PSSetShader(pixelPrograms_[static_cast<int>(program)].get(), nullptr, 0);
    for (const WarpBand& band : *bands) {
        // A band with no lens pixels is skipped; the outside rectangles have already covered its
        // rows.
        if (band.last <= band.first)
            continue;
        const D3D11_RECT inside{left + band.first, top + band.top, left + band.last, top + band.bottom};
        context->RSSetScissorRects(1, &inside);
        context->DrawIndexed(kEyeQuadIndexCount, startIndex, 0);
    }
    // Back to the caller's state; its scissor rectangles were the default none (its state does
    // not scissor).
    context->RSSetState(twinOf_.get());
    context->RSSetScissorRects(0, nullptr);
    return true;
}

} // namespace orvix::render::d3d11
