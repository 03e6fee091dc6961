/*
 * ID3DBlob: a counted block of bytes.
 */
#pragma once

#include "com_object.h"

#include <string>
#include <vector>

namespace orvix::gfx {

// Owns a byte vector and exposes it through the ID3D10Blob interface, answering lookups only for
// IUnknown and ID3D10Blob. The pointer and size are read straight from the vector, which no member
// shown here resizes. ofText copies a string and appends one NUL byte, so "ab" gives a size of 3.
class Blob final : public ComObject<ID3D10Blob> {
public:
    explicit Blob(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    /* Text with its terminating NUL. */
    static Blob* ofText(const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        return new Blob(std::move(bytes));
    }
    LPVOID STDMETHODCALLTYPE GetBufferPointer() override { return bytes_.data(); }
    SIZE_T STDMETHODCALLTYPE GetBufferSize() override { return bytes_.size(); }

private:
    void* queryInterface(const GUID& riid) override {
        return sameId(riid, IID_IUnknown) || sameId(riid, IID_ID3D10Blob) ? static_cast<ID3D10Blob*>(this)
                                                                          : nullptr;
    }
    std::vector<uint8_t> bytes_;
};

} // namespace orvix::gfx
