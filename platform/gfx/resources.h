/*
 * Textures and buffers. A texture's OpenGL storage may be shared by several
 * texture objects (one per device that opened its shared handle); it lives
 * until the last of them is released.
 */
#pragma once

#include "com_object.h"
#include "formats.h"

#include <memory>
#include <mutex>
#include <vector>

namespace orvix::gfx {

class Device;

/* The OpenGL texture behind one or more Texture objects. */
struct TextureStorage {
    TextureStorage() = default;
    ~TextureStorage();
    TextureStorage(const TextureStorage&) = delete;
    TextureStorage& operator=(const TextureStorage&) = delete;

    GLuint name = 0;
    uint64_t id = 0; // unique for the life of the process
    D3D11_TEXTURE2D_DESC desc{};
    const FormatInfo* format = nullptr;
    uintptr_t sharedHandle = 0;
    // Sampling state last set on the texture, so views set only what differs.
    std::mutex viewStateLock;
    Swizzle swizzle;
    UINT baseLevel = 0;
    UINT maxLevel = 1000;
};

/* The base of children: their device, not counted. A child holding its device would keep it
 * alive for ever through the immediate context, which holds the children bound to it. */
class DeviceChild {
public:
    explicit DeviceChild(Device* device);
    ~DeviceChild();
    DeviceChild(const DeviceChild&) = delete;
    DeviceChild& operator=(const DeviceChild&) = delete;
    Device* device() const { return device_; }
    void getDevice(ID3D11Device** ppDevice) const;

private:
    Device* device_;
};

class Texture final : public ComObject<ID3D11Texture2D, IDXGIResource>, public DeviceChild {
public:
    Texture(Device* device, std::shared_ptr<TextureStorage> storage);

    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override { getDevice(ppDevice); }
    void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* pResourceDimension) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_TEXTURE2D_DESC* pDesc) override;
    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** ppParent) override;
    HRESULT STDMETHODCALLTYPE GetDevice(REFIID riid, void** ppDevice) override;
    HRESULT STDMETHODCALLTYPE GetSharedHandle(HANDLE* pSharedHandle) override;

    const std::shared_ptr<TextureStorage>& storage() const { return storage_; }
    /* CPU copy of one level while it is mapped. */
    std::vector<uint8_t> mapped;
    UINT mappedLevel = 0;
    D3D11_MAP mappedType = D3D11_MAP_READ;

    /* Creates the storage (with initial data per level when given). */
    static HRESULT create(Device* device,
                          const D3D11_TEXTURE2D_DESC& desc,
                          const D3D11_SUBRESOURCE_DATA* initialData,
                          Texture** out);

private:
    void* queryInterface(const GUID& riid) override;
    std::shared_ptr<TextureStorage> storage_;
};

class Buffer final : public ComObject<ID3D11Buffer>, public DeviceChild {
public:
    Buffer(Device* device, const D3D11_BUFFER_DESC& desc);
    ~Buffer() override;

    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override { getDevice(ppDevice); }
    void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* pResourceDimension) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_BUFFER_DESC* pDesc) override;

    GLuint name = 0;
    D3D11_BUFFER_DESC desc{};
    /* CPU copy the buffer is mapped into; uploaded at Unmap. */
    std::vector<uint8_t> shadow;
    bool isMapped = false;

private:
    void* queryInterface(const GUID& riid) override;
};

/* The concrete object behind an interface pointer of this library, or null. */
Texture* asTexture(ID3D11Resource* resource);
Buffer* asBuffer(ID3D11Resource* resource);

/* Number of levels of a full chain for a size. */
UINT fullMipCount(UINT width, UINT height);

/* Shared handles: storages any device can open while one texture object holds them. */
uintptr_t registerShared(const std::shared_ptr<TextureStorage>& storage);
std::shared_ptr<TextureStorage> openShared(uintptr_t handle);

} // namespace orvix::gfx
