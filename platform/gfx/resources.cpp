/*
 * Textures, buffers and the shared-handle registry.
 */
#include "resources.h"
#include "device.h"
#include "gl_share_group.h"

#include <algorithm>
#include <map>

namespace orvix::gfx {

namespace {

// Guards gShared, and registerShared also advances its handle counter under it, so handing out and
// erasing handles never overlap.
std::mutex gSharedLock;
// Handle to storage, held weakly so the registry never keeps a texture alive; the storage's
// destructor erases its own entry, and a handle whose storage is gone makes openShared return
// null.
std::map<uintptr_t, std::weak_ptr<TextureStorage>> gShared;

} // namespace

// The registry entry goes first, under the lock, so openShared stops finding the handle before the
// storage is torn down. The OpenGL name is deleted only when a GlScope can be entered and a name
// was generated.
TextureStorage::~TextureStorage() {
    if (sharedHandle) {
        std::lock_guard lock(gSharedLock);
        gShared.erase(sharedHandle);
    }
    GlScope scope;
    if (scope && name) {
        glDeleteTextures(1, &name);
    }
}

// The device pointer is stored without a reference.
DeviceChild::DeviceChild(Device* device) : device_(device) {
}

DeviceChild::~DeviceChild() = default;

void
DeviceChild::getDevice(ID3D11Device** ppDevice) const {
    // A null out pointer is ignored; otherwise the caller receives a counted reference, as COM out
    // parameters require.
    if (ppDevice) {
        device_->AddRef();
        *ppDevice = device_;
    }
}

// Counts how many times the larger side halves, with integer division, before reaching 1. For
// 256x64: 256, 128, 64, 32, 16, 8, 4, 2, 1 gives 9 levels. For 5: 5, 2, 1 gives 3. A zero size
// gives 1.
UINT
fullMipCount(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size /= 2) {
        ++levels;
    }
    return levels;
}

/* ------------------------------------------------------------------ Texture */

Texture::Texture(Device* device, std::shared_ptr<TextureStorage> storage)
    : DeviceChild(device), storage_(std::move(storage)) {
}

HRESULT
Texture::create(Device* device,
                const D3D11_TEXTURE2D_DESC& requested,
                const D3D11_SUBRESOURCE_DATA* initialData,
                Texture** out) {
    // Copied so that MipLevels 0 can be replaced by the full count before the descriptor is
    // stored.
    D3D11_TEXTURE2D_DESC desc = requested;
    const FormatInfo* format = formatInfo(desc.Format);
    if (!format || !format->internalFormat) {
        ORVIX_GFX_FAIL("CreateTexture2D", "format %u is not supported", static_cast<unsigned>(desc.Format));
        return E_INVALIDARG;
    }
    if (desc.Width == 0 || desc.Height == 0 || desc.Width > 16384 || desc.Height > 16384) {
        ORVIX_GFX_FAIL("CreateTexture2D", "size %ux%u is outside 1 to 16384", desc.Width, desc.Height);
        return E_INVALIDARG;
    }
    if (desc.ArraySize > 1 || desc.SampleDesc.Count > 1) {
        ORVIX_GFX_FAIL("CreateTexture2D", "texture arrays and multisampling are not supported");
        return E_INVALIDARG;
    }
    // MipLevels 0 asks for the full chain. For 100x30 that is 100, 50, 25, 12, 6, 3, 1, so 7
    // levels; asking for 8 is rejected.
    const UINT full = fullMipCount(desc.Width, desc.Height);
    if (desc.MipLevels == 0) {
        desc.MipLevels = full;
    }
    if (desc.MipLevels > full) {
        ORVIX_GFX_FAIL("CreateTexture2D", "%u levels for a %ux%u texture", desc.MipLevels, desc.Width,
                       desc.Height);
        return E_INVALIDARG;
    }
    if (desc.Usage == D3D11_USAGE_IMMUTABLE && !initialData) {
        ORVIX_GFX_FAIL("CreateTexture2D", "an immutable texture needs initial data");
        return E_INVALIDARG;
    }
    // Depth formats are refused only as render targets; other bind flags pass.
    if (format->depth && (desc.BindFlags & (D3D11_BIND_RENDER_TARGET))) {
        ORVIX_GFX_FAIL("CreateTexture2D", "a depth format cannot be a render target");
        return E_INVALIDARG;
    }
    GlScope scope;
    if (!scope) {
        return E_FAIL;
    }
    auto storage = std::make_shared<TextureStorage>();
    storage->desc = desc;
    storage->format = format;
    storage->id = GlShareGroup::uniqueId();
    // Matches GL_TEXTURE_MAX_LEVEL set below, so views compare against the real state of the
    // texture.
    storage->maxLevel = desc.MipLevels - 1;
    // Drains earlier errors, so the single check after the uploads reports only this creation.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &storage->name);
    glBindTexture(GL_TEXTURE_2D, storage->name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(desc.MipLevels - 1));
    // An alignment of 1 lets rows of any width and pixel size be read tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (UINT level = 0; level < desc.MipLevels; ++level) {
        // Each level halves with truncation and never drops below 1. For a width of 100, level 3
        // is 100 >> 3 = 12.
        const GLsizei w = std::max<GLsizei>(1, static_cast<GLsizei>(desc.Width >> level));
        const GLsizei h = std::max<GLsizei>(1, static_cast<GLsizei>(desc.Height >> level));
        const void* pixels = nullptr;
        GLint rowLength = 0;
        // When given, initialData holds one entry per level. A level with a null pSysMem is still
        // allocated, with undefined contents.
        if (initialData && initialData[level].pSysMem) {
            pixels = initialData[level].pSysMem;
            const UINT pitch = initialData[level].SysMemPitch;
            // A pitch of 0 means rows are packed. Any other pitch must cover at least one row of w
            // pixels.
            if (pitch != 0 && pitch < w * format->bytesPerPixel) {
                ORVIX_GFX_FAIL("CreateTexture2D", "row pitch %u of level %u is below one row", pitch, level);
                return E_INVALIDARG;
            }
            // The pitch becomes a row length in pixels only when it divides evenly, for example
            // 512 bytes at 4 bytes per pixel gives 128. Otherwise rowLength stays 0 and rows are
            // read as packed.
            if (pitch % format->bytesPerPixel == 0 && pitch != 0) {
                rowLength = static_cast<GLint>(pitch / format->bytesPerPixel);
            }
        }
        // Set for every level, because each level's pitch can differ.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(format->internalFormat), w,
                     h, 0, format->pixelFormat, format->pixelType, pixels);
    }
    // Reset so that later uploads elsewhere read packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const GLenum error = glGetError();
    // An early return destroys storage, whose destructor deletes the texture name that was just
    // generated.
    if (error != GL_NO_ERROR) {
        ORVIX_GFX_FAIL("CreateTexture2D", "OpenGL refused the texture (error 0x%x)", error);
        return error == GL_OUT_OF_MEMORY ? E_OUTOFMEMORY : E_FAIL;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The swizzle is recorded in the storage so that views know alpha already reads as one.
    if (format->alphaIsOne) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        storage->swizzle.alphaOne = true;
    }
    if (desc.MiscFlags & D3D11_RESOURCE_MISC_SHARED) {
        storage->sharedHandle = registerShared(storage);
    }
    scope.group().publish();
    *out = new Texture(device, std::move(storage));
    return S_OK;
}

void
Texture::GetType(D3D11_RESOURCE_DIMENSION* pResourceDimension) {
    if (pResourceDimension) {
        *pResourceDimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
    }
}

void
Texture::GetDesc(D3D11_TEXTURE2D_DESC* pDesc) {
    if (pDesc) {
        *pDesc = storage_->desc;
    }
}

HRESULT
Texture::GetParent(REFIID riid, void** ppParent) {
    return device()->QueryInterface(riid, ppParent);
}

HRESULT
Texture::GetDevice(REFIID riid, void** ppDevice) {
    return device()->QueryInterface(riid, ppDevice);
}

// Only textures created with D3D11_RESOURCE_MISC_SHARED have a handle. It is their registry key,
// which openShared accepts.
HRESULT
Texture::GetSharedHandle(HANDLE* pSharedHandle) {
    if (!pSharedHandle) {
        return E_INVALIDARG;
    }
    if (!storage_->sharedHandle) {
        ORVIX_GFX_FAIL("GetSharedHandle", "the texture was not created with D3D11_RESOURCE_MISC_SHARED");
        *pSharedHandle = nullptr;
        return E_INVALIDARG;
    }
    *pSharedHandle = reinterpret_cast<HANDLE>(storage_->sharedHandle);
    return S_OK;
}

void*
Texture::queryInterface(const GUID& riid) {
    // All D3D11 interface IDs resolve through the ID3D11Texture2D base, and the DXGI IDs through
    // the IDXGIResource base. An unknown ID gives null.
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_ID3D11DeviceChild) ||
        sameId(riid, IID_ID3D11Resource) || sameId(riid, IID_ID3D11Texture2D)) {
        return static_cast<ID3D11Texture2D*>(this);
    }
    if (sameId(riid, IID_IDXGIResource) || sameId(riid, IID_IDXGIDeviceSubObject) ||
        sameId(riid, IID_IDXGIObject)) {
        return static_cast<IDXGIResource*>(this);
    }
    return nullptr;
}

/* ------------------------------------------------------------------- Buffer */

Buffer::Buffer(Device* device, const D3D11_BUFFER_DESC& bufferDesc) : DeviceChild(device), desc(bufferDesc) {
}

Buffer::~Buffer() {
    GlScope scope;
    // As for textures, the name is deleted only when a GlScope can be entered.
    if (scope && name) {
        glDeleteBuffers(1, &name);
    }
}

void
Buffer::GetType(D3D11_RESOURCE_DIMENSION* pResourceDimension) {
    if (pResourceDimension) {
        *pResourceDimension = D3D11_RESOURCE_DIMENSION_BUFFER;
    }
}

void
Buffer::GetDesc(D3D11_BUFFER_DESC* pDesc) {
    if (pDesc) {
        *pDesc = desc;
    }
}

void*
Buffer::queryInterface(const GUID& riid) {
    // Buffers answer only the D3D11 interface IDs, none of the DXGI ones.
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_ID3D11DeviceChild) ||
        sameId(riid, IID_ID3D11Resource) || sameId(riid, IID_ID3D11Buffer)) {
        return static_cast<ID3D11Buffer*>(this);
    }
    return nullptr;
}

HRESULT
Device::CreateBuffer(const D3D11_BUFFER_DESC* pDesc,
                     const D3D11_SUBRESOURCE_DATA* pInitialData,
                     ID3D11Buffer** ppBuffer) {
    if (!pDesc || pDesc->ByteWidth == 0) {
        ORVIX_GFX_FAIL("CreateBuffer", "no descriptor or zero bytes");
        return E_INVALIDARG;
    }
    // A size of 112 passes; a size of 100 fails because 100 % 16 is 4.
    if ((pDesc->BindFlags & D3D11_BIND_CONSTANT_BUFFER) && pDesc->ByteWidth % 16 != 0) {
        ORVIX_GFX_FAIL("CreateBuffer", "a constant buffer's size must be a multiple of 16, not %u",
                       pDesc->ByteWidth);
        return E_INVALIDARG;
    }
    if (pDesc->Usage == D3D11_USAGE_DYNAMIC && !(pDesc->CPUAccessFlags & D3D11_CPU_ACCESS_WRITE)) {
        ORVIX_GFX_FAIL("CreateBuffer", "a dynamic buffer needs D3D11_CPU_ACCESS_WRITE");
        return E_INVALIDARG;
    }
    if (pDesc->Usage == D3D11_USAGE_IMMUTABLE && !(pInitialData && pInitialData->pSysMem)) {
        ORVIX_GFX_FAIL("CreateBuffer", "an immutable buffer needs initial data");
        return E_INVALIDARG;
    }
    // With no out pointer, the descriptor is only validated and no OpenGL object is created.
    if (!ppBuffer) {
        return S_FALSE;
    }
    GlScope scope;
    if (!scope) {
        return E_FAIL;
    }
    Ref<Buffer> buffer = Ref<Buffer>::adopt(new Buffer(this, *pDesc));
    // Zero-filled so that the GL store has defined contents without initial data. When initial
    // data is given, ByteWidth bytes are read from it.
    buffer->shadow.assign(pDesc->ByteWidth, 0);
    if (pInitialData && pInitialData->pSysMem) {
        std::memcpy(buffer->shadow.data(), pInitialData->pSysMem, pDesc->ByteWidth);
    }
    // Drains stale errors so the check below reflects only glBufferData.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenBuffers(1, &buffer->name);
    // Bound on the copy target: an element-array binding would land in whatever vertex array is bound.
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
    // Only dynamic usage maps to GL_DYNAMIC_DRAW; default, immutable and staging all use
    // GL_STATIC_DRAW.
    glBufferData(GL_COPY_WRITE_BUFFER, pDesc->ByteWidth, buffer->shadow.data(),
                 pDesc->Usage == D3D11_USAGE_DYNAMIC ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        ORVIX_GFX_FAIL("CreateBuffer", "OpenGL refused the buffer (error 0x%x)", error);
        return error == GL_OUT_OF_MEMORY ? E_OUTOFMEMORY : E_FAIL;
    }
    scope.group().publish();
    *ppBuffer = buffer.share();
    return S_OK;
}

Texture*
asTexture(ID3D11Resource* resource) {
    // Objects of other types give null through dynamic_cast.
    return resource ? dynamic_cast<Texture*>(resource) : nullptr;
}

Buffer*
asBuffer(ID3D11Resource* resource) {
    return resource ? dynamic_cast<Buffer*>(resource) : nullptr;
}

uintptr_t
registerShared(const std::shared_ptr<TextureStorage>& storage) {
    // Handles start just above this base and step by 4, so the first is 0x40000004. They are never
    // reused and never 0, so a sharedHandle of 0 means not shared.
    static uintptr_t next = 0x40000000;
    std::lock_guard lock(gSharedLock);
    next += 4;
    gShared[next] = storage;
    return next;
}

std::shared_ptr<TextureStorage>
openShared(uintptr_t handle) {
    std::lock_guard lock(gSharedLock);
    auto it = gShared.find(handle);
    // Gives null both for an unknown handle and for one whose storage has already been destroyed.
    return it == gShared.end() ? nullptr : it->second.lock();
}

} // namespace orvix::gfx
