/*
 * The OpenGL host's bridge into the direct-mode output.
 */
#include "directmode/gl_interop_bridge.h"

#include "api/log.h"

#include <GL/glew.h>

#include <GL/glx.h> // after GLEW's header, which must come before any other OpenGL header

namespace orvix {

std::unique_ptr<GLInteropBridge>
GLInteropBridge::create(void* hostContext) {
    // The given context must be the one current on this thread; its display and drawables are
    // saved so that endFrame can make it current again.
    const GLXContext current = glXGetCurrentContext();
    if (!hostContext || !current || current != static_cast<GLXContext>(hostContext)) {
        log().printf(LogLevel::error, "orvix: interop bridge: the host's context is not current");
        return nullptr;
    }
    std::unique_ptr<GLInteropBridge> bridge(new GLInteropBridge);
    bridge->hostContext_ = hostContext;
    bridge->hostDisplay_ = glXGetCurrentDisplay();
    bridge->hostDrawable_ = glXGetCurrentDrawable();
    bridge->hostReadDrawable_ = glXGetCurrentReadDrawable();
    const HRESULT hr =
        D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                          bridge->device_.out(), nullptr, bridge->context_.out());
    // Runs before the failure check, so the host's context is current again even when no device
    // was made.
    bridge->endFrame(); // the device's creation made the layer's context current
    if (FAILED(hr)) {
        log().printf(LogLevel::error, "orvix: interop bridge: no Direct3D device (0x%08X)",
                     static_cast<unsigned>(hr));
        return nullptr;
    }
    return bridge;
}

GLInteropBridge::~GLInteropBridge() {
    releaseTextures();
    context_.reset();
    device_.reset(); // last: the textures do not keep it alive
}

void
GLInteropBridge::releaseTextures() {
    for (int role = 0; role < 3; ++role) {
        textures_[role].reset();
        // Zeroed names and empty textures make the next copy of each role create its texture
        // again.
        names_[role] = 0;
    }
}

ID3D11Texture2D*
GLInteropBridge::copy(Role role, uint32_t name) {
    // Read the host's texture in the host's context.
    endFrame();
    // The host's 2D binding is saved here and restored after the read, so the host's texture state
    // ends as it began.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // A pending GL error, a zero size or a side beyond 16384 marks the texture unreadable, and
    // then nothing is read.
    const bool readable =
        glGetError() == GL_NO_ERROR && width > 0 && height > 0 && width <= 16384 && height <= 16384;
    if (readable) {
        // Four bytes per BGRA pixel: a 2560 x 1440 texture takes 2560 * 1440 * 4 = 14,745,600
        // bytes; pixels_ is kept between frames.
        pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        // With four-byte pixels every row is width * 4 bytes, and alignment 4 adds no padding, so
        // the rows match the pitch used for the upload.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels_.data());
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    // The binding is restored before this check, so a failed read also leaves the host's binding
    // in place; this glGetError catches a failed glGetTexImage.
    if (!readable || glGetError() != GL_NO_ERROR) {
        return nullptr;
    }

    // A role's texture is made again when the host's name or size changes.
    if (!textures_[role] || names_[role] != name || widths_[role] != width || heights_[role] != height) {
        textures_[role].reset();
        D3D11_TEXTURE2D_DESC desc{};
        desc.Width = static_cast<UINT>(width);
        desc.Height = static_cast<UINT>(height);
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
        desc.SampleDesc = {1, 0};
        desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
        // On failure the role has no texture, and the empty texture makes the next frame try again
        // whatever the recorded name and size.
        if (FAILED(device_->CreateTexture2D(&desc, nullptr, textures_[role].out()))) {
            textures_[role].reset();
            return nullptr;
        }
        names_[role] = name;
        widths_[role] = width;
        heights_[role] = height;
    }
    // OpenGL keeps the bottom row first, Direct3D the top row: upload the rows upside down.
    const UINT pitch = static_cast<UINT>(width) * 4;
    std::vector<uint8_t> flipped(pixels_.size());
    // Row y lands at row height - 1 - y: with a height of 1440, row 0 goes to row 1439 and row
    // 1439 to row 0.
    for (GLint y = 0; y < height; ++y) {
        std::copy_n(pixels_.data() + static_cast<size_t>(y) * pitch, pitch,
                    flipped.data() + static_cast<size_t>(height - 1 - y) * pitch);
    }
    context_->UpdateSubresource(textures_[role].get(), 0, nullptr, flipped.data(), pitch, 0);
    context_->Flush();
    // The bridge owns this pointer; it stays valid until the role's texture is made again,
    // releaseTextures runs or the bridge is destroyed.
    return textures_[role].get();
}

ID3D11Texture2D*
GLInteropBridge::oneTexture(uint32_t name) {
    // Set before the copy, so twoTextureFrame reports a one-texture frame even when the copy
    // fails.
    twoTextures_ = false;
    return copy(one, name);
}

bool
GLInteropBridge::twoTextures(uint32_t leftName,
                             uint32_t rightName,
                             ID3D11Texture2D*& leftTexture,
                             ID3D11Texture2D*& rightTexture) {
    twoTextures_ = true;
    leftTexture = copy(left, leftName);
    // The right texture is copied only after the left one succeeded; otherwise right is null and
    // the result is false.
    rightTexture = leftTexture ? copy(right, rightName) : nullptr;
    return leftTexture && rightTexture;
}

void
GLInteropBridge::endFrame() {
    // Uses the context, display and drawables saved by create, since the Direct3D calls make the
    // layer's own context current.
    glXMakeContextCurrent(static_cast<Display*>(hostDisplay_), hostDrawable_, hostReadDrawable_,
                          static_cast<GLXContext>(hostContext_));
}

} // namespace orvix
