/*
 * An owning reference to a graphics interface: releases it once.
 */
#pragma once

#include <utility>

namespace orvix::render::d3d11 {

template <typename T> class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    ~ComRef() { reset(); }

    void reset() noexcept {
        if (p_)
            std::exchange(p_, nullptr)->Release();
    }
    /* For creation calls: releases what is held and hands out the slot. */
    T** out() noexcept {
        reset();
        return &p_;
    }
    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

} // namespace orvix::render::d3d11
