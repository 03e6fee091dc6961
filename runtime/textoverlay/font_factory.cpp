/*
 * The text factory.
 */
#include "textoverlay/font_factory.h"

#include "api/export_guard.h"
#include "api/log.h"
#include "textoverlay/font_lookup.h"
#include "textoverlay/font_wrapper.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

namespace orvix::text {
namespace {

/* UTF-8 of a UTF-32 text; false for a value that is no Unicode character. */
bool
toUtf8(const wchar_t* text, std::string& out) {
    // Encodes up to the terminating zero. On an invalid value it returns false at once, and out
    // keeps the bytes written so far.
    for (; *text; ++text) {
        const auto c = static_cast<uint32_t>(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        // The encoded length follows from the value. U+0041 takes one byte, U+00E9 becomes 0xC3
        // 0xA9, U+20AC takes three bytes, and values from U+10000 take four.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

// The count starts at 1 for the creator. The destructor is private, so only Release can delete the
// object.
class FontFactory final : public IFW1Factory {
public:
    bool load() { return fonts_.load(); }

    // GUIDs are compared byte for byte, and only IUnknown and IFW1Factory are answered. A success
    // adds a reference that the caller must release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) noexcept override {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (std::memcmp(&riid, &IID_IUnknown, sizeof(GUID)) != 0 &&
            std::memcmp(&riid, &IID_IFW1Factory, sizeof(GUID)) != 0)
            return E_NOINTERFACE;
        AddRef();
        *ppvObject = static_cast<IFW1Factory*>(this);
        return S_OK;
    }
    UINT STDMETHODCALLTYPE AddRef() noexcept override {
        return references_.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    UINT STDMETHODCALLTYPE Release() noexcept override {
        // The decrement is acq_rel so that the thread which deletes sees every other thread's
        // writes. The increment can stay relaxed.
        const UINT left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateFontWrapper(ID3D11Device* pDevice,
                                                const WCHAR* pszFontFamily,
                                                IFW1FontWrapper** ppFontWrapper) noexcept override {
        return guarded("IFW1Factory::CreateFontWrapper", E_FAIL,
                       [&] { return createFontWrapper(pDevice, pszFontFamily, ppFontWrapper); });
    }

private:
    ~FontFactory() = default;

    // The output is nulled before any check, so every failure leaves the caller with null.
    HRESULT createFontWrapper(ID3D11Device* device, const wchar_t* family, IFW1FontWrapper** wrapper) {
        if (!wrapper)
            return E_POINTER;
        *wrapper = nullptr;
        std::string familyUtf8;
        // A null device, a null or empty family, or a family that does not convert to UTF-8 all
        // give E_INVALIDARG.
        if (!device || !family || !*family || !toUtf8(family, familyUtf8))
            return E_INVALIDARG;
        FontFile file;
        {
            // fontconfig matching on one configuration is not documented as thread-safe.
            const std::lock_guard lock(mutex_);
            if (!fonts_.find(familyUtf8, file))
                return E_FAIL;
        }
        // If create fails, made releases the wrapper when this function returns. Ownership passes
        // to the caller only on success.
        Owned<FontWrapper> made(new FontWrapper(this, device));
        if (const HRESULT hr = made->create(file.path, file.faceIndex); FAILED(hr))
            return hr;
        *wrapper = made.release();
        return S_OK;
    }

    std::atomic<UINT> references_{1};
    std::mutex mutex_;
    FontConfig fonts_;
};

} // namespace

// A factory whose fontconfig load fails is released by its Owned pointer, which deletes it through
// Release.
HRESULT
createFactory(UINT32 version, IFW1Factory** ppFactory) {
    if (!ppFactory)
        return E_POINTER;
    *ppFactory = nullptr;
    if (version != FW1_VERSION)
        return E_INVALIDARG;
    Owned<FontFactory> factory(new FontFactory);
    if (!factory->load())
        return E_FAIL;
    *ppFactory = factory.release();
    return S_OK;
}

} // namespace orvix::text
