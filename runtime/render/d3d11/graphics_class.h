/*
 * The eye renderer of the Direct3D output: draws the host's texture for one eye
 * through the lens warp (after the time-warp re-projection when that is on)
 * onto the eye window's swap chain and presents it.
 *
 * Set up on the render thread; rendered and fed on the host's thread, with the
 * host's immediate context (the host must not use it during a frame). Failures
 * are shown as message boxes and give false.
 */
#pragma once

#include "render/d3d11/d3d11_mode.h"
#include "render/d3d11/eye_camera.h"
#include "render/d3d11/eye_quad.h"

#include <orvix_text.h>

#include <memory>
#include <string>

namespace orvix::render::d3d11 {

class GraphicsClass {
public:
    /* Exactly one of windowedMonitor and directModeDisplay (a platform::dmdriver::DisplayRecord)
     * is given; with the display the renderer draws into its direct-mode surfaces. */
    bool initialize(ID3D11Device* device,
                    int width,
                    int height,
                    HWND window,
                    int geometryMode,
                    const char* windowedMonitor,
                    const void* directModeDisplay);
    void shutdown();

    /* sideBySide: the host gave one texture holding both eyes. */
    bool render(bool sideBySide);
    bool renderWithoutWarp();

    void setTexture(ID3D11Texture2D* texture);
    void setWarpParameters(const float prm[4]);
    void setDeltaOrientation(float x, float y, float z, float w);
    void setImageOffset(float offset) { imageOffset_ = offset; }

    EyeQuad* eyeQuad() { return quad_.get(); }
    D3D11Mode* mode() { return mode_.get(); }

    /* The overlay text and where it goes (pixels of the 2560 x 1440 target); drawn in green
     * over the warped image while textVisible. */
    std::wstring text;
    float textX = 0, textY = 0, textSize = 0;
    bool textVisible = false;
    int outputMode = 0;
    /* The panel's orientation value; in direct mode it turns the quads (3 and 4 a quarter turn). */
    int panelValue = 0;
    bool timeWarp = false;

private:
    bool drawFrame(bool sideBySide, bool warp);
    bool reproject();
    void drawOverlayText();

    std::unique_ptr<D3D11Mode> mode_;
    std::unique_ptr<EyeQuad> quad_;
    std::unique_ptr<EyeCamera> camera_;
    ComRef<ID3D11Texture2D> offscreen_;
    ComRef<ID3D11RenderTargetView> offscreenTarget_;
    ComRef<ID3D11ShaderResourceView> offscreenView_;
    ComRef<IFW1Factory> textFactory_;
    ComRef<IFW1FontWrapper> font_; // null when no font could be had: frames go on without text
    float delta_[4] = {0, 0, 0, 1};
    float imageOffset_ = 0;
    int width_ = 0;
};

} // namespace orvix::render::d3d11
