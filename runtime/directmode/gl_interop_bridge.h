/*
 * The bridge that lets an OpenGL host use the direct-mode output: a Direct3D
 * device of the bridge's own, on which the eyes are made, and per role (one
 * texture, left, right) a Direct3D texture that takes the pixels of the
 * host's OpenGL texture each frame.
 *
 * The host's textures live in the host's OpenGL context, outside the share
 * group of the Direct3D layer, so a frame copies them: the pixels are read in
 * the host's context and uploaded into the role's texture. Runs on the host's
 * thread with the host's context current; the Direct3D calls make the layer's
 * own context current, and endFrame makes the host's current again.
 */
#pragma once

#include "render/d3d11/com_ref.h"

#include <orvix_gfx.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace orvix {

class GLInteropBridge {
public:
    /* A bridge for the host context current on this thread (hostContext is its GLXContext);
     * null when there is no current context or the bridge's device cannot be made. */
    static std::unique_ptr<GLInteropBridge> create(void* hostContext);
    ~GLInteropBridge();
    GLInteropBridge(const GLInteropBridge&) = delete;
    GLInteropBridge& operator=(const GLInteropBridge&) = delete;

    ID3D11Device* device() const { return device_.get(); }

    /* The one-texture frame: the host's texture name, copied into the bridge's one-texture
     * texture, which is returned (null when the name is no readable 2D texture). */
    ID3D11Texture2D* oneTexture(uint32_t name);
    /* The two-texture frame: false unless both could be copied. */
    bool twoTextures(uint32_t leftName, uint32_t rightName, ID3D11Texture2D*& left, ID3D11Texture2D*& right);
    /* After the frame: the host's context is current again for its own rendering. */
    void endFrame();

    bool twoTextureFrame() const { return twoTextures_; }
    /* Frees the role textures; the device stays. */
    void releaseTextures();

private:
    enum Role { one, left, right };
    GLInteropBridge() = default;
    ID3D11Texture2D* copy(Role role, uint32_t name);

    render::d3d11::ComRef<ID3D11Device> device_;
    render::d3d11::ComRef<ID3D11DeviceContext> context_;
    render::d3d11::ComRef<ID3D11Texture2D> textures_[3];
    uint32_t names_[3] = {};
    int widths_[3] = {};
    int heights_[3] = {};
    bool twoTextures_ = false;
    std::vector<uint8_t> pixels_;
    void* hostContext_ = nullptr;
    void* hostDisplay_ = nullptr;
    unsigned long hostDrawable_ = 0;
    unsigned long hostReadDrawable_ = 0;
};

} // namespace orvix
