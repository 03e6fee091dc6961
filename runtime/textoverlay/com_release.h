/*
 * Owning pointers to reference-counted graphics objects: released once, when
 * the owner goes.
 */
#pragma once

#include <memory>

namespace orvix::text {

struct ReleaseObject {
    template <typename T> void operator()(T* object) const noexcept { object->Release(); }
};

template <typename T> using Owned = std::unique_ptr<T, ReleaseObject>;

/* Fills an Owned from a creation call's T** out-parameter. */
template <typename T> class OutParam {
public:
    explicit OutParam(Owned<T>& owner) : owner_(owner) {}
    OutParam(const OutParam&) = delete;
    OutParam& operator=(const OutParam&) = delete;
    ~OutParam() { owner_.reset(raw_); }
    operator T**() noexcept { return &raw_; }

private:
    Owned<T>& owner_;
    T* raw_ = nullptr;
};

template <typename T>
OutParam<T>
out(Owned<T>& owner) {
    return OutParam<T>(owner);
}

} // namespace orvix::text
