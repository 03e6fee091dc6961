/*
 * What the library's tests share: an owning pointer for interfaces, a device,
 * compiling HLSL, render targets and reading pixels back through a staging
 * texture, all through the public interface only.
 */
#pragma once

#include <orvix_gfx.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gfxtest {

// Move-only owner of one interface reference: the destructor, reset and move assignment each call
// Release on a held pointer once, and copying is deleted so no two owners release the same
// reference.
template <typename T> class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Com(Com&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Com& operator=(Com&& other) noexcept {
        // The self-move check keeps reset from releasing the pointer this object is about to take
        // back.
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    ~Com() { reset(); }
    void reset() {
        if (p_) {
            p_->Release();
            p_ = nullptr;
        }
    }
    // Releases whatever is held before handing out the slot, so a create call that writes a new
    // pointer into it never leaks the old one.
    T** out() {
        reset();
        return &p_;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

struct Gpu {
    Com<ID3D11Device> device;
    Com<ID3D11DeviceContext> context;
};

/* A device and its immediate context; fails the test when there is none. */
inline Gpu
makeGpu() {
    Gpu gpu;
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    // Default adapter, hardware driver, no creation flags, and feature level 11_0 as the only
    // level accepted.
    const HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1,
                                         D3D11_SDK_VERSION, gpu.device.out(), nullptr, gpu.context.out());
    // EXPECT rather than ASSERT records the failure but still returns the Gpu, whose members are
    // then null, so callers that need the device must check it.
    EXPECT_EQ(hr, S_OK);
    return gpu;
}

/* Compiled code, or the error text in `errors`. */
inline Com<ID3DBlob>
compile(const std::string& source, const char* entry, const char* target, std::string* errors = nullptr) {
    Com<ID3DBlob> code;
    Com<ID3DBlob> messages;
    D3DCompile(source.data(), source.size(), "test.hlsl", nullptr, nullptr, entry, target,
               D3DCOMPILE_ENABLE_STRICTNESS, 0, code.out(), messages.out());
    // The text is rewritten on every call, and set to empty when there is no message blob, so one
    // string reused across calls holds only the latest compile's messages; a null returned Com
    // means compilation failed.
    if (errors) {
        *errors = messages ? static_cast<const char*>(messages->GetBufferPointer()) : "";
    }
    return code;
}

struct Target {
    Com<ID3D11Texture2D> texture;
    Com<ID3D11RenderTargetView> view;
};

inline Target
makeTarget(ID3D11Device* device, UINT width, UINT height, DXGI_FORMAT format = DXGI_FORMAT_R8G8B8A8_UNORM) {
    Target target;
    // One mip level, one array slice, no multisampling, default usage; the view takes its format
    // from the texture because no view description is passed.
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = format;
    desc.SampleDesc = {1, 0};
    desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    EXPECT_EQ(device->CreateTexture2D(&desc, nullptr, target.texture.out()), S_OK);
    EXPECT_EQ(device->CreateRenderTargetView(target.texture.get(), nullptr, target.view.out()), S_OK);
    return target;
}

/* The texture's level 0 as bytes, rows top first, through a staging copy. */
inline std::vector<uint8_t>
readBack(ID3D11Device* device,
         ID3D11DeviceContext* context,
         ID3D11Texture2D* texture,
         UINT* pitch = nullptr) {
    D3D11_TEXTURE2D_DESC desc{};
    texture->GetDesc(&desc);
    // Copying the source description keeps size, format and mip count identical, as CopyResource
    // requires; only usage and flags change, because a CPU-readable staging texture may carry no
    // bind or misc flags.
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    Com<ID3D11Texture2D> staging;
    EXPECT_EQ(device->CreateTexture2D(&desc, nullptr, staging.out()), S_OK);
    context->CopyResource(staging.get(), texture);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    EXPECT_EQ(context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
    const auto* bytes = static_cast<const uint8_t*>(mapped.pData);
    // The vector holds RowPitch times Height bytes, so a row may be longer than width times pixel
    // size; the pitch out-parameter gives callers the real row stride.
    std::vector<uint8_t> out(bytes, bytes + static_cast<size_t>(mapped.RowPitch) * desc.Height);
    if (pitch) {
        *pitch = mapped.RowPitch;
    }
    context->Unmap(staging.get(), 0);
    return out;
}

inline D3D11_VIEWPORT
viewport(float width, float height) {
    return {0, 0, width, height, 0, 1};
}

} // namespace gfxtest
