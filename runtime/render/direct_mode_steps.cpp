/*
 * Direct-mode steps of the outputs. This build has no direct-mode output, so
 * no slot gets a waiter, presenter or bridge and every step is the windowed
 * no-op.
 */
#include "render/direct_mode_steps.h"

#include "render/render_slots.h"

namespace orvix::directmode_steps {

ID3D11Device*
attachInteropBridge(RenderSlot& /*slot*/, void* /*hostContext*/) {
    return nullptr;
}

int
panelValue(int /*h*/, int /*eye*/) {
    return 0;
}

void
createVBlankWaiter(RenderSlot& /*slot*/, int /*h*/) {
}

void
presentThroughPresenter(RenderSlot& /*slot*/, const void* /*left*/, const void* /*right*/) {
}

void
waitForVBlank(RenderSlot& /*slot*/) {
}

ID3D11Texture2D*
bridgeOneTexture(RenderSlot& /*slot*/, const void* /*texture*/) {
    return nullptr;
}

bool
bridgeTwoTextures(RenderSlot& /*slot*/,
                  const void* /*leftTexture*/,
                  const void* /*rightTexture*/,
                  ID3D11Texture2D*& /*left*/,
                  ID3D11Texture2D*& /*right*/) {
    return false;
}

void
releaseBridgeFrame(RenderSlot& /*slot*/) {
}

void
waitForDirectModeSurfaces(RenderSlot& /*slot*/) {
}

bool
blankDirectModeEyes(RenderSlot& /*slot*/) {
    return false;
}

void
releaseDirectModePieces(RenderSlot& slot) {
    slot.vblankWaiter = nullptr;
    slot.presenter = nullptr;
    slot.interopBridge = nullptr;
}

} // namespace orvix::directmode_steps
