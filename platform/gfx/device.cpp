/*
 * The device object itself: textures, shared resources, the immediate context.
 */
#include "device.h"
#include "device_context.h"
#include "dxgi_objects.h"
#include "gl_share_group.h"

namespace orvix::gfx {

// The context keeps a raw pointer back to this device and forwards its reference counting to it,
// so it is created here and owned by context_ rather than counted on its own.
Device::Device(D3D_FEATURE_LEVEL level) : level_(level), context_(std::make_unique<DeviceContext>(this)) {
}

Device::~Device() {
    // Bound objects go first; none of them refers back to the device when it is destroyed.
    context_->ClearState();
    context_.reset();
    // The sampler exists only once defaultSampler() has run; deleting it needs a current OpenGL
    // context, which GlScope tries to enter here.
    if (defaultSampler_) {
        GlScope scope;
        if (scope) {
            glDeleteSamplers(1, &defaultSampler_);
        }
    }
}

void*
Device::queryInterface(const GUID& riid) {
    // Each cast yields a different base subobject address, so a caller must keep the pointer
    // returned for the id it asked for.
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_ID3D11Device)) {
        return static_cast<ID3D11Device*>(this);
    }
    if (sameId(riid, IID_IDXGIDevice) || sameId(riid, IID_IDXGIObject)) {
        return static_cast<IDXGIDevice*>(this);
    }
    return nullptr;
}

HRESULT
Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc,
                        const D3D11_SUBRESOURCE_DATA* pInitialData,
                        ID3D11Texture2D** ppTexture2D) {
    if (!pDesc) {
        ORVIX_GFX_FAIL("CreateTexture2D", "no descriptor");
        return E_INVALIDARG;
    }
    Texture* texture = nullptr;
    // On success Texture::create hands back one reference, which goes to the caller or is dropped
    // below.
    const HRESULT result = Texture::create(this, *pDesc, pInitialData, &texture);
    if (FAILED(result)) {
        return result;
    }
    // With no out-parameter the texture is still built and then released at once, and S_FALSE
    // reports that the descriptor was accepted.
    if (ppTexture2D) {
        *ppTexture2D = texture;
    } else {
        texture->Release();
        return S_FALSE;
    }
    return S_OK;
}

HRESULT
Device::OpenSharedResource(HANDLE hResource, REFIID ReturnedInterface, void** ppResource) {
    if (!ppResource) {
        return E_INVALIDARG;
    }
    *ppResource = nullptr;
    // The handle's value is converted to an integer key for openShared; the new Texture wraps the
    // same storage as the texture that was shared.
    std::shared_ptr<TextureStorage> storage = openShared(reinterpret_cast<uintptr_t>(hResource));
    if (!storage) {
        ORVIX_GFX_FAIL("OpenSharedResource", "the handle names no live shared texture");
        return E_INVALIDARG;
    }
    // adopt takes over the constructor's reference and the Ref drops it on return, so only the
    // reference added by QueryInterface survives; for an unknown interface the texture is
    // destroyed and *ppResource is null.
    Ref<Texture> texture = Ref<Texture>::adopt(new Texture(this, std::move(storage)));
    return texture->QueryInterface(ReturnedInterface, ppResource);
}

void
Device::GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) {
    if (ppImmediateContext) {
        // The context shares the device's count, so this is the reference the caller later
        // releases through the context.
        AddRef();
        *ppImmediateContext = context_.get();
    }
}

HRESULT
Device::GetParent(REFIID riid, void** ppParent) {
    // A new adapter on each call; the Ref releases the creating reference, leaving the caller only
    // the one QueryInterface adds.
    Ref<Adapter> adapter = Ref<Adapter>::adopt(new Adapter);
    return adapter->QueryInterface(riid, ppParent);
}

HRESULT
Device::GetAdapter(IDXGIAdapter** pAdapter) {
    if (!pAdapter) {
        return E_INVALIDARG;
    }
    *pAdapter = new Adapter;
    return S_OK;
}

GLuint
Device::defaultSampler() {
    // call_once creates the sampler once per device even when several threads draw; the caller
    // must already have an OpenGL context current, because the lambda issues GL calls directly.
    std::call_once(defaultSamplerOnce_, [this] {
        // Direct3D's default sampler: linear filtering, clamped coordinates.
        glGenSamplers(1, &defaultSampler_);
        glSamplerParameteri(defaultSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(defaultSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(defaultSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(defaultSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    });
    return defaultSampler_;
}

} // namespace orvix::gfx
