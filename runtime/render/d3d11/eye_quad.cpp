/*
 * The eye quad's pipeline objects and its draw.
 */
#include "render/d3d11/eye_quad.h"

#include "message_box.h"
#include "render/d3d11/eye_quad_geometry.h"
#include "render/warp/shader_texts.h"

#include <cfloat>
#include <cstdio>
#include <cstring>

namespace orvix::render::d3d11 {
namespace {

ComRef<ID3D11Buffer>
makeBuffer(ID3D11Device* device, UINT bytes, UINT bind, const void* initial) {
    D3D11_BUFFER_DESC desc{};
    desc.ByteWidth = bytes;
    desc.BindFlags = bind;
    if (initial) {
        desc.Usage = D3D11_USAGE_DEFAULT;
    } else {
        desc.Usage = D3D11_USAGE_DYNAMIC;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    }
    D3D11_SUBRESOURCE_DATA data{};
    data.pSysMem = initial;
    ComRef<ID3D11Buffer> buffer;
    if (FAILED(device->CreateBuffer(&desc, initial ? &data : nullptr, buffer.out())))
        buffer.reset();
    return buffer;
}

template <typename Indices>
ComRef<ID3D11Buffer>
makeIndexBuffer(ID3D11Device* device, const Indices& indices) {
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
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[column * 4 + row] = m[row * 4 + column];
}

bool
upload(ID3D11DeviceContext* context, ID3D11Buffer* buffer, const void* bytes, size_t size) {
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (FAILED(context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        return false;
    std::memcpy(mapped.pData, bytes, size);
    context->Unmap(buffer, 0);
    return true;
}

} // namespace

EyeQuadSources
defaultEyeQuadSources() {
    return {kHlslVertexProgram, kHlslPrimaryDistortion, kHlslAlternateDistortion, kHlslPassThrough};
}

bool
EyeQuad::buildGeometry(ID3D11Device* device, ID3D11DeviceContext* context, int geometryMode) {
    EyeQuadGeometry geometry = buildEyeQuadGeometry(geometryMode, quadDepth);
    if (directMode)
        turnDirectModeQuads(geometry, panelValue);
    vertexBuffer_ = makeBuffer(device, static_cast<UINT>(sizeof geometry.vertices), D3D11_BIND_VERTEX_BUFFER,
                               geometry.vertices.data());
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
    viewDesc.Texture2D.MipLevels = static_cast<UINT>(-1);
    if (FAILED(device->CreateShaderResourceView(placeholder_.get(), &viewDesc, placeholderView_.out())))
        return false;
    context->GenerateMips(placeholderView_.get());
    return true;
}

bool
EyeQuad::buildPrograms(ID3D11Device* device, const EyeQuadSources& sources) {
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
    ID3DBlob* pixelCode[3] = {primaryCode.get(), alternateCode.get(), passCode.get()};
    for (int i = 0; i < 3; ++i)
        if (FAILED(device->CreatePixelShader(pixelCode[i]->GetBufferPointer(), pixelCode[i]->GetBufferSize(),
                                             nullptr, pixelPrograms_[i].out())))
            return false;

    const D3D11_INPUT_ELEMENT_DESC layout[2] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT,
         D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    if (FAILED(device->CreateInputLayout(layout, 2, vertexCode->GetBufferPointer(),
                                         vertexCode->GetBufferSize(), inputLayout_.out())))
        return false;

    matrixBuffer_ = makeBuffer(device, 192, D3D11_BIND_CONSTANT_BUFFER, nullptr);
    parameterBuffer_ = makeBuffer(device, 256, D3D11_BIND_CONSTANT_BUFFER, nullptr);
    if (!matrixBuffer_ || !parameterBuffer_)
        return false;

    D3D11_SAMPLER_DESC sampler{};
    sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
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
    if (!texture || texture == viewTexture_)
        return;
    D3D11_TEXTURE2D_DESC textureDesc{};
    texture->GetDesc(&textureDesc);
    D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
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
    ID3D11ShaderResourceView* shown = source ? source : view_ ? view_.get() : placeholderView_.get();
    context->PSSetShaderResources(0, 1, &shown);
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
    context->DrawIndexed(kEyeQuadIndexCount, startIndex, 0);
    return true;
}

} // namespace orvix::render::d3d11
