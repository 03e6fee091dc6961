/*
 * The eye renderer's set-up and frames.
 */
#include "render/d3d11/graphics_class.h"

#include "api/log.h"
#include "dm_abi.h"
#include "message_box.h"
#include "textoverlay/font_factory.h"

namespace orvix::render::d3d11 {
namespace {

// The off-screen re-projection target is 2560 x 1440, and drawFrame passes the same two numbers to
// bindBackBuffer, so the re-projected image and the eye draw use the same pixel size.
constexpr int kTargetWidth = 2560;
constexpr int kTargetHeight = 1440;
// The far and near distances are passed, far first, to whichever D3D11Mode set-up runs.
constexpr float kFar = 1000.0f;
constexpr float kNear = 0.1f;
constexpr UINT32 kTextColour = 0xFF00FF00; // opaque green

} // namespace

bool
GraphicsClass::initialize(ID3D11Device* device,
                          int width,
                          int height,
                          HWND window,
                          int geometryMode,
                          const char* windowedMonitor,
                          const void* directModeDisplay) {
    // Exactly one of the two display arguments must be non-null; both checks run before anything
    // is created, so a rejected call leaves every member untouched.
    if (!windowedMonitor && !directModeDisplay) {
        platform::showMessageBox("GraphicsClass::Initialize",
                                 "Both emDisplay and dmDisplay pointers are NULL.");
        return false;
    }
    if (windowedMonitor && directModeDisplay) {
        platform::showMessageBox("GraphicsClass::Initialize",
                                 "Both emDisplay and dmDisplay pointers are non-NULL.");
        return false;
    }
    // A direct-mode display pointer is read as a DisplayRecord; without one, the windowed set-up
    // gets the size and the window instead.
    mode_ = std::make_unique<D3D11Mode>();
    const bool modeReady =
        directModeDisplay
            ? mode_->initializeDirectMode(
                  device, *static_cast<const platform::dmdriver::DisplayRecord*>(directModeDisplay), kFar,
                  kNear)
            : mode_->initializeWindowed(device, width, height, false, window, false, kFar, kNear);
    if (!modeReady)
        return false;

    // The off-screen target the re-projection draws into.
    D3D11_TEXTURE2D_DESC desc{};
    // One texture carries both a render target view and a shader resource view, so reproject can
    // draw into it and drawFrame can then sample it as the eye image. Any of the three failures
    // gives the same message, and objects already made stay in their ComRefs until shutdown.
    desc.Width = kTargetWidth;
    desc.Height = kTargetHeight;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
    if (FAILED(device->CreateTexture2D(&desc, nullptr, offscreen_.out())) ||
        FAILED(device->CreateRenderTargetView(offscreen_.get(), nullptr, offscreenTarget_.out())) ||
        FAILED(device->CreateShaderResourceView(offscreen_.get(), nullptr, offscreenView_.out()))) {
        platform::showMessageBox("Error", "Could not initialize Direct3D.");
        return false;
    }

    // drawFrame overwrites this position on every frame, with z at -2.5.
    camera_ = std::make_unique<EyeCamera>();
    camera_->setPosition(0.0f, 0.0f, -5.0f);

    quad_ = std::make_unique<EyeQuad>();
    // outputMode, panelValue and the display choice are copied into the quad before buildGeometry,
    // which reads directMode; outputMode and panelValue therefore have to be set before
    // initialize, and later changes do not reach the quad.
    quad_->warpVariant = outputMode;
    quad_->directMode = directModeDisplay != nullptr;
    quad_->panelValue = panelValue;
    width_ = width;
    if (!quad_->buildGeometry(device, mode_->context(), geometryMode)) {
        platform::showMessageBox("Error", "Graphic error.");
        return false;
    }
    if (!quad_->buildPrograms(device)) {
        platform::showMessageBox("Error", "ColorSh error.");
        return false;
    }

    // The read-out's font. Without it the eye still shows the host's image, so a missing
    // font costs the text only.
    HRESULT hr = text::createFactory(FW1_VERSION, textFactory_.out());
    // The font wrapper is only requested once the factory exists, and either failure ends in the
    // same warning carrying the HRESULT.
    if (SUCCEEDED(hr))
        hr = textFactory_->CreateFontWrapper(device, L"Calibri", font_.out());
    if (FAILED(hr))
        log().printf(LogLevel::warn,
                     "orvix: GraphicsClass::Initialize: no font for the IPD read-out (0x%08X)",
                     static_cast<unsigned>(hr));
    return true;
}

void
GraphicsClass::shutdown() {
    // Objects are released in reverse order of creation, with mode_ last, after the quad whose
    // buffers were filled through its context.
    font_.reset();
    textFactory_.reset();
    quad_.reset();
    camera_.reset();
    offscreenView_.reset();
    offscreenTarget_.reset();
    offscreen_.reset();
    mode_.reset();
}

void
GraphicsClass::setTexture(ID3D11Texture2D* texture) {
    // Before initialize or after shutdown both pointers are null, and the texture is dropped
    // without any message.
    if (quad_ && mode_)
        quad_->setTexture(mode_->device(), texture);
}

void
GraphicsClass::setWarpParameters(const float prm[4]) {
    // Four floats are copied; the warp programs read them at the quad's next draw.
    if (quad_)
        std::copy(prm, prm + 4, quad_->warpParameters);
}

void
GraphicsClass::setDeltaOrientation(float x, float y, float z, float w) {
    // The orientation is stored as given; it only takes effect in reproject, which runs for warped
    // frames while timeWarp is on.
    delta_[0] = x;
    delta_[1] = y;
    delta_[2] = z;
    delta_[3] = w;
}

bool
GraphicsClass::reproject() {
    // reproject is only called from drawFrame after its null checks, so mode_ and quad_ exist
    // here.
    ID3D11DeviceContext* context = mode_->context();
    ID3D11RenderTargetView* target = offscreenTarget_.get();
    context->OMSetRenderTargets(1, &target, nullptr);
    const D3D11_VIEWPORT viewport{0, 0, kTargetWidth, kTargetHeight, 0, 1};
    context->RSSetViewports(1, &viewport);
    const float black[4] = {0, 0, 0, 1};
    // The clear to opaque black leaves every pixel that the re-projection quads do not cover
    // black.
    context->ClearRenderTargetView(target, black);
    const Matrix4 view = turnedHeadView(delta_[0], delta_[1], delta_[2], delta_[3]);
    // The re-projection quads (1 and 3) are drawn with the perspective projection and the
    // pass-through program; the lens warp is applied later, when drawFrame samples this target.
    return quad_->draw(context, mode_->world.data(), view.data(), mode_->projection.data(),
                       QuadIndices::reprojection, 0, PixelProgram::passThrough);
}

bool
GraphicsClass::drawFrame(bool sideBySide, bool warp) {
    // A partly failed initialize can leave any of the three null; the frame then returns false
    // with no message box.
    if (!mode_ || !quad_ || !camera_)
        return false;
    ID3D11DeviceContext* context = mode_->context();
    // The host draws with the same immediate context between frames: put back the rasterizer,
    // the depth test and the plain (unblended) writes the eye is drawn with.
    context->RSSetState(mode_->rasterizerState());
    context->OMSetDepthStencilState(mode_->depthStencilState(), 1);
    context->OMSetBlendState(nullptr, nullptr, 0xffffffffu);
    const bool reprojecting = warp && timeWarp;
    // A failed re-projection stops the frame before the back buffer is bound, so nothing is
    // presented.
    if (reprojecting && !reproject()) {
        platform::showMessageBox("L erreur", "Ty vado");
        return false;
    }
    // The back buffer is bound only after reproject has finished drawing into the off-screen
    // target, so the eye draw below does not go into the texture it samples.
    mode_->bindBackBuffer(kTargetWidth, kTargetHeight);
    mode_->clear();
    // Direct-mode panels are portrait: the image offset moves the camera along their long side.
    const float offset = warp ? imageOffset_ : 0.0f;
    if (mode_->directMode())
        camera_->setPosition(0.0f, offset, -2.5f);
    else
        camera_->setPosition(offset, 0.0f, -2.5f);
    camera_->setRotation(0.0f, 0.0f, 0.0f);
    camera_->render();

    // A side-by-side image shows this eye's half, unless re-projection already picked it.
    const bool half = warp && sideBySide && !timeWarp;
    // Direct mode always uses the direct-mode list. Otherwise the side-by-side quad is drawn only
    // for a warped side-by-side frame without timeWarp, and every other case draws the plain quad.
    const QuadIndices indices = mode_->directMode() ? QuadIndices::directMode
                                : half              ? QuadIndices::sideBySide
                                                    : QuadIndices::plain;
    // Start index 6 picks the second quad of the direct-mode list (quad 5, the half-image copy).
    const UINT startIndex = mode_->directMode() && half ? 6 : 0;
    // For example, a warped side-by-side frame in direct mode without timeWarp draws the
    // direct-mode list from 6 with the primary warp, while the same frame in windowed mode gets
    // the alternate warp.
    const PixelProgram program = !warp                          ? PixelProgram::passThrough
                                 : half && !mode_->directMode() ? PixelProgram::alternateWarp
                                                                : PixelProgram::primaryWarp;
    // The orthographic projection is used here, unlike the perspective one in reproject. The
    // off-screen view is the source only while re-projecting; otherwise the quad samples its view
    // over the host's texture.
    if (!quad_->draw(context, mode_->world.data(), camera_->viewMatrix().data(), mode_->orthographic.data(),
                     indices, startIndex, program, reprojecting ? offscreenView_.get() : nullptr)) {
        platform::showMessageBox("L erreur", "Ty vado");
        return false;
    }
    drawOverlayText();
    mode_->present();
    return true;
}

void
GraphicsClass::drawOverlayText() {
    // A hidden read-out or a missing font skips the text. A failed DrawString only logs, and the
    // frame still presents.
    if (!textVisible || !font_)
        return;
    const HRESULT hr = font_->DrawString(mode_->context(), text.c_str(), textSize, textX, textY, kTextColour,
                                         FW1_RESTORESTATE);
    if (FAILED(hr))
        log().printf(LogLevel::warn, "orvix: GraphicsClass: the IPD read-out was not drawn (0x%08X)",
                     static_cast<unsigned>(hr));
}

bool
GraphicsClass::render(bool sideBySide) {
    // render always warps. renderWithoutWarp draws the plain quad (quad 4 in direct mode) with the
    // pass-through program, a centred camera and no re-projection.
    return drawFrame(sideBySide, true);
}

bool
GraphicsClass::renderWithoutWarp() {
    return drawFrame(false, false);
}

} // namespace orvix::render::d3d11
