/*
 * Reference counting and interface lookup shared by every object of the
 * library, and a small owning pointer for interfaces.
 */
#pragma once

#include <orvix_gfx.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

namespace orvix::gfx {

inline bool
sameId(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

/* An object implementing one or more interfaces. Subclasses answer queryInterface for the
 * ids they implement; the count starts at 1 for the creator. */
template <typename... Interfaces> class ComObject : public Interfaces... {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override {
        if (!ppvObject) {
            return E_POINTER;
        }
        void* found = queryInterface(riid);
        *ppvObject = found;
        if (!found) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    UINT STDMETHODCALLTYPE AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    UINT STDMETHODCALLTYPE Release() override {
        const UINT left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;
    virtual void* queryInterface(const GUID& riid) = 0;

private:
    std::atomic<UINT> refs_{1};
};

/* Holds one reference. */
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(T* object) : object_(object) {
        if (object_) {
            object_->AddRef();
        }
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_) {
            object_->Release();
        }
    }
    /* Takes over a reference the caller already owns. */
    static Ref adopt(T* object) {
        Ref ref;
        ref.object_ = object;
        return ref;
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    /* A new reference for handing out through an out-parameter. */
    T* share() const {
        if (object_) {
            object_->AddRef();
        }
        return object_;
    }

private:
    T* object_ = nullptr;
};

/* One diagnostic line for a refused call. */
#define ORVIX_GFX_FAIL(method, ...)                                                                          \
    do {                                                                                                     \
        std::fprintf(stderr, "orvixgfx: " method ": " __VA_ARGS__);                                          \
        std::fputc('\n', stderr);                                                                            \
    } while (0)

} // namespace orvix::gfx
